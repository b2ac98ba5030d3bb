// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "botlessflight.h"
#include "statespace.h"

#include <vector>

namespace talvo::levels {

// The speed one arrow key leaves, for every speed: with fuel to spare, and as the last unit of
// fuel (when the thrust rule's drift may set in). -1 where the key changes nothing.
class PushTable
{
public:
    PushTable(const BotlessFlight &flight, const StateSpace &space);

    int32_t next(bool lastUnit, int32_t speed, size_t key) const
    {
        return m_next[slot(lastUnit, speed, key)];
    }

private:
    size_t slot(bool lastUnit, int32_t speed, size_t key) const
    {
        return (size_t(lastUnit) * size_t(m_span * m_span) + size_t(speed)) * kArrowKeys.size() +
               key;
    }

    int32_t m_span;
    std::vector<int8_t> m_next;
};

} // namespace talvo::levels
