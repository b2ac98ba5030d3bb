// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vessel's states in a level without bots: positions in the playfield and speeds within a
// limit, numbered densely.

#include "botlessflight.h"

#include <cstddef>
#include <cstdint>

namespace talvo::levels {

// The speeds within `limit` on each axis, numbered densely, dx first: the push table, the goal
// tables and the state space all number them so.
inline int32_t speedIndex(int32_t dx, int32_t dy, int32_t limit)
{
    return (dy + limit) * (2 * limit + 1) + dx + limit;
}

struct Speed
{
    int32_t dx = 0;
    int32_t dy = 0;
};

// The speed numbered `index` among those within `limit`: speedIndex() the other way.
inline Speed speedAt(int32_t index, int32_t limit)
{
    const int32_t span = 2 * limit + 1;
    return {index % span - limit, index / span - limit};
}

// Positions inside the playfield and speeds within the limit, numbered densely.
class StateSpace
{
public:
    explicit StateSpace(int32_t speedLimit) : m_limit(speedLimit), m_span(2 * speedLimit + 1) {}

    size_t size() const { return size_t(kFieldWidth) * kFieldHeight * size_t(m_span * m_span); }

    bool contains(const RouteStep &s) const
    {
        return insidePlayfield(s.x, s.y) && s.dx >= -m_limit && s.dx <= m_limit &&
               s.dy >= -m_limit && s.dy <= m_limit;
    }

    uint32_t index(const RouteStep &s) const
    {
        const auto position = uint32_t(s.y * kFieldWidth + s.x);
        return position * uint32_t(speeds()) + uint32_t(speedIndex(s.dx, s.dy, m_limit));
    }

    RouteStep decode(uint32_t index) const
    {
        const uint32_t position = index / uint32_t(speeds());
        const Speed speed = speedAt(int32_t(index % uint32_t(speeds())), m_limit);
        return {int32_t(position % uint32_t(kFieldWidth)),
                int32_t(position / uint32_t(kFieldWidth)), speed.dx, speed.dy};
    }

    int32_t limit() const { return m_limit; }
    int32_t speeds() const { return m_span * m_span; }

private:
    int32_t m_limit;
    int32_t m_span;
};

} // namespace talvo::levels
