// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "botlessflight.h"

#include <vector>

namespace talvo::levels {

// What a tick that ends at each position of the playfield does. Without bots it depends on the
// position alone, so each one is asked of the model once.
class TickEndMap
{
public:
    explicit TickEndMap(BotlessFlight &flight);

    BotlessFlight::TickEnd at(int32_t x, int32_t y) const
    {
        if (!insidePlayfield(x, y))
            return BotlessFlight::TickEnd::Outside;
        return m_landing[size_t(y * kFieldWidth + x)];
    }

    // Turns every free position within `margin` pixels (on either axis) of an obstacle or the
    // edge into contact, so that what stays free keeps that room around it.
    void inflate(int32_t margin);

private:
    std::vector<BotlessFlight::TickEnd> m_landing;
};

} // namespace talvo::levels
