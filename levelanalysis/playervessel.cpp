// SPDX-License-Identifier: GPL-3.0-or-later
// The player's own vessel: what the screens show of it, the presses the player still has in
// mind, and where it will be when the next press lands.
#include "model/replay.h"
#include "player.h"

#include <algorithm>

namespace talvo::levels {

namespace {

// A landing the vessel stops at, as the model stops it: against grey or the playfield's edge.
bool stopsThere(BotlessFlight::TickEnd landing)
{
    return landing == BotlessFlight::TickEnd::Contact || landing == BotlessFlight::TickEnd::Outside;
}

} // namespace

void Player::settle(int32_t change, int32_t more, int32_t less)
{
    if (change == 0)
        return;
    const int32_t key = change > 0 ? more : less;
    const auto found = std::find_if(m_unseen.begin(), m_unseen.end(),
                                    [&](const Press &p) { return p.key == key; });
    if (found != m_unseen.end())
        m_unseen.erase(found);
}

void Player::absorb(int32_t index)
{
    const Observation &now = screen(index);
    if (index == 0) {
        m_seen = {now.x, now.y, 0, 0};
    } else {
        // The speed of the last tick is the way the vessel moved between the two screens; what
        // it differs by from the speed before is the presses that landed in between.
        const Observation &before = screen(index - 1);
        const int32_t dx = now.x - before.x;
        const int32_t dy = now.y - before.y;
        settle(dx - m_seen.dx, kRecordedRight, kRecordedLeft);
        settle(dy - m_seen.dy, kRecordedDown, kRecordedUp);
        const bool stopped = stopsThere(m_level.tickEnds().at(now.x, now.y));
        m_seen = {now.x, now.y, stopped ? 0 : dx, stopped ? 0 : dy};
    }
    std::erase_if(m_unseen, [&](const Press &p) { return p.aim + m_forget < index; });
    m_absorbed = index;
}

void Player::applyKey(int32_t key, RouteStep &s, int32_t &fuel) const
{
    const int32_t limit = m_level.speedLimit();
    if (std::abs(s.dx) > limit || std::abs(s.dy) > limit)
        return; // beyond the push table: the next screen will tell
    const int32_t speed = speedIndex(s.dx, s.dy, limit);
    for (size_t k = 0; k < kArrowKeys.size(); ++k) {
        if (kArrowKeys[k] != key)
            continue;
        const int32_t v = m_level.pushes().next(fuel == 1, speed, k);
        if (v >= 0 && fuel > 0) {
            const Speed to = speedAt(v, limit);
            s.dx = to.dx;
            s.dy = to.dy;
            --fuel;
        }
    }
}

// Where the vessel will be before tick `aim`: the screen seen after `seenAt` ticks, with the
// speed the screens show, and on top of it every press not yet shown, at the tick it was meant
// for (or at once, if that has passed). The fuel is the least the gauge may stand for.
bool Player::predict(int32_t seenAt, int32_t aim, RouteStep &s, int32_t &fuel) const
{
    s = m_seen;
    const int32_t percent = screen(seenAt).fuelPercent;
    // An empty-looking gauge may hide a few units: a key may still do something.
    fuel = std::max(leastBehindPercent(percent), std::min(mostBehindPercent(percent), 1));
    const TickEndMap &tickEnds = m_level.tickEnds();
    for (int32_t t = seenAt; t < aim;) {
        int32_t next = aim; // the next tick a press is to land
        for (const Press &press : m_unseen) {
            const int32_t at = std::max(press.aim, seenAt);
            if (at == t)
                applyKey(press.key, s, fuel);
            else if (at > t && at < next)
                next = at;
        }
        // Between presses the vessel drifts: over free landings in one step, and standing
        // still it stays where it is.
        const int32_t span = next - t;
        if (s.dx == 0 && s.dy == 0) {
            if (tickEnds.at(s.x, s.y) == BotlessFlight::TickEnd::Goal)
                return false;
            t = next;
            continue;
        }
        if (m_level.freeAhead(s) >= span) {
            s.x += s.dx * span;
            s.y += s.dy * span;
            t = next;
            continue;
        }
        for (; t < next; ++t) {
            const BotlessFlight::TickEnd landing = tickEnds.at(s.x + s.dx, s.y + s.dy);
            if (landing == BotlessFlight::TickEnd::Goal)
                return false;
            s.x += s.dx;
            s.y += s.dy;
            if (landing != BotlessFlight::TickEnd::Free) {
                s.dx = 0;
                s.dy = 0;
            }
        }
    }
    return true;
}

} // namespace talvo::levels
