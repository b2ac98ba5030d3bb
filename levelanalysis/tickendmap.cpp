// SPDX-License-Identifier: GPL-3.0-or-later
#include "tickendmap.h"

namespace talvo::levels {

// Asks the flight model once per playfield position how a tick ending there turns out, and keeps
// the answers row by row in m_landing for at() to look up. inflate() then widens the obstacles
// within that same table, so a second call starts from what the first one left.
TickEndMap::TickEndMap(BotlessFlight &flight) : m_landing(size_t(kFieldWidth) * kFieldHeight)
{
    for (int32_t y = 0; y < kFieldHeight; ++y) {
        for (int32_t x = 0; x < kFieldWidth; ++x) {
            // One pixel to the left and moving right by one, so the tick ends on (x, y).
            RouteStep step{x - 1, y, 1, 0};
            m_landing[size_t(y * kFieldWidth + x)] = flight.tick(step);
        }
    }
}

void TickEndMap::inflate(int32_t margin)
{
    if (margin <= 0)
        return;
    auto blocked = [&](int32_t x, int32_t y) {
        const BotlessFlight::TickEnd l = at(x, y);
        return l == BotlessFlight::TickEnd::Contact || l == BotlessFlight::TickEnd::Outside;
    };
    // Rows first, then columns: a window of 2 * margin + 1 on each axis.
    std::vector<uint8_t> rows(m_landing.size(), 0);
    for (int32_t y = 0; y < kFieldHeight; ++y) {
        // The count covers x - margin..x + margin and slides by one lookup in and one out: with
        // margin 2, an obstacle at x = 10 marks 8..12 and the left edge marks 0 and 1.
        int32_t count = 0;
        for (int32_t x = -margin; x <= margin; ++x)
            count += blocked(x, y);
        for (int32_t x = 0; x < kFieldWidth; ++x) {
            rows[size_t(y * kFieldWidth + x)] = count > 0;
            count += blocked(x + margin + 1, y) - blocked(x - margin, y);
        }
    }
    // Tests only rows, so positions turned into contact here cannot spread further.
    for (int32_t x = 0; x < kFieldWidth; ++x) {
        auto rowBlocked = [&](int32_t y) {
            return y < 0 || y >= kFieldHeight || rows[size_t(y * kFieldWidth + x)] != 0;
        };
        int32_t count = 0;
        for (int32_t y = -margin; y <= margin; ++y)
            count += rowBlocked(y);
        for (int32_t y = 0; y < kFieldHeight; ++y) {
            BotlessFlight::TickEnd &landing = m_landing[size_t(y * kFieldWidth + x)];
            if (count > 0 && landing == BotlessFlight::TickEnd::Free)
                landing = BotlessFlight::TickEnd::Contact;
            count += rowBlocked(y + margin + 1) - rowBlocked(y - margin);
        }
    }
}

} // namespace talvo::levels
