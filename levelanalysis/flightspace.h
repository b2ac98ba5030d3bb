// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vessel's states in a level without bots, flown through the model's own tick and thrust
// rule: what the route search and the simulated player's table both stand on.

#include "model/flight.h"
#include "model/game.h"
#include "model/levelparams.h"
#include "model/replay.h"
#include "search.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace talvo::levels {

// The arrow keys by the codes a route's presses are recorded with.
inline constexpr std::array<int32_t, 4> kArrowKeys = {kRecordedLeft, kRecordedUp, kRecordedRight,
                                                      kRecordedDown};

inline bool insidePlayfield(int32_t x, int32_t y)
{
    return x >= 0 && x < kFieldWidth && y >= 0 && y < kFieldHeight;
}

// One flight of a level without bots. Every tick and push goes through the model's own
// flightTick and applyPush, so the search can only find what the game would let a player do.
class BotlessFlight
{
public:
    enum class Landing : uint8_t { Free, Contact, Goal, Outside };

    BotlessFlight(const TileMap &map, int32_t level, int32_t fuelGrade)
    {
        m_flight = Game::withoutBots(map, level, fuelGrade).flight();
        m_startX = m_flight.vessel.x;
        m_startY = m_flight.vessel.y;
        m_startFuel = m_flight.fuel;
    }

    RouteStep start() const { return {m_startX, m_startY, 0, 0}; }
    int32_t startFuel() const { return m_startFuel; }
    int32_t speedLimit() const { return turboOn(m_flight.fuelGrade) ? 2 : 1; }

    // Moves `step` by its speed as one tick does.
    Landing tick(RouteStep &step)
    {
        m_flight.vessel.x = step.x;
        m_flight.vessel.y = step.y;
        m_flight.vessel.dx = step.dx;
        m_flight.vessel.dy = step.dy;
        const TickResult result = flightTick(m_flight);
        step.x = m_flight.vessel.x;
        step.y = m_flight.vessel.y;
        if (result.outcome == Outcome::Won || result.outcome == Outcome::Completed)
            return Landing::Goal;
        if (!insidePlayfield(step.x, step.y))
            return Landing::Outside;
        return result.status == FlightStatus::Contact ? Landing::Contact : Landing::Free;
    }

    // One key press with `fuel` left; true when it changed the speed.
    bool push(int32_t key, RouteStep &step, int32_t fuel) const
    {
        const auto direction = recordedDirection(key);
        if (!direction)
            return false;
        m_flight.vessel = {step.x, step.y, step.dx, step.dy};
        m_flight.fuel = fuel;
        applyPush(m_flight, *direction);
        if (m_flight.vessel.dx == step.dx && m_flight.vessel.dy == step.dy)
            return false;
        step.dx = m_flight.vessel.dx;
        step.dy = m_flight.vessel.dy;
        return true;
    }

private:
    // Where each tick and push is tried; it holds only the level's map and parameters.
    mutable Flight m_flight;
    int32_t m_startX = 0;
    int32_t m_startY = 0;
    int32_t m_startFuel = 0;
};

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

// What a tick that ends at each position of the playfield does. Without bots it depends on the
// position alone, so each one is asked of the model once.
class LandingMap
{
public:
    explicit LandingMap(BotlessFlight &flight) : m_landing(size_t(kFieldWidth) * kFieldHeight)
    {
        for (int32_t y = 0; y < kFieldHeight; ++y) {
            for (int32_t x = 0; x < kFieldWidth; ++x) {
                RouteStep step{x - 1, y, 1, 0};
                m_landing[size_t(y * kFieldWidth + x)] = flight.tick(step);
            }
        }
    }

    BotlessFlight::Landing at(int32_t x, int32_t y) const
    {
        if (!insidePlayfield(x, y))
            return BotlessFlight::Landing::Outside;
        return m_landing[size_t(y * kFieldWidth + x)];
    }

    // Turns every free position within `margin` pixels (on either axis) of an obstacle or the
    // edge into contact, so that what stays free keeps that room around it.
    void inflate(int32_t margin)
    {
        if (margin <= 0)
            return;
        auto blocked = [&](int32_t x, int32_t y) {
            const BotlessFlight::Landing l = at(x, y);
            return l == BotlessFlight::Landing::Contact || l == BotlessFlight::Landing::Outside;
        };
        // Rows first, then columns: a window of 2 * margin + 1 on each axis.
        std::vector<uint8_t> rows(m_landing.size(), 0);
        for (int32_t y = 0; y < kFieldHeight; ++y) {
            int32_t count = 0;
            for (int32_t x = -margin; x <= margin; ++x)
                count += blocked(x, y);
            for (int32_t x = 0; x < kFieldWidth; ++x) {
                rows[size_t(y * kFieldWidth + x)] = count > 0;
                count += blocked(x + margin + 1, y) - blocked(x - margin, y);
            }
        }
        for (int32_t x = 0; x < kFieldWidth; ++x) {
            auto rowBlocked = [&](int32_t y) {
                return y < 0 || y >= kFieldHeight || rows[size_t(y * kFieldWidth + x)] != 0;
            };
            int32_t count = 0;
            for (int32_t y = -margin; y <= margin; ++y)
                count += rowBlocked(y);
            for (int32_t y = 0; y < kFieldHeight; ++y) {
                BotlessFlight::Landing &landing = m_landing[size_t(y * kFieldWidth + x)];
                if (count > 0 && landing == BotlessFlight::Landing::Free)
                    landing = BotlessFlight::Landing::Contact;
                count += rowBlocked(y + margin + 1) - rowBlocked(y - margin);
            }
        }
    }

private:
    std::vector<BotlessFlight::Landing> m_landing;
};

// The speed one arrow key leaves, for every speed: with fuel to spare, and as the last unit of
// fuel (when the thrust rule's drift may set in). -1 where the key changes nothing.
class PushTable
{
public:
    PushTable(const BotlessFlight &flight, const StateSpace &space)
        : m_span(2 * space.limit() + 1), m_next(2 * size_t(m_span * m_span) * kArrowKeys.size())
    {
        for (int32_t last = 0; last < 2; ++last) {
            for (int32_t dy = -space.limit(); dy <= space.limit(); ++dy) {
                for (int32_t dx = -space.limit(); dx <= space.limit(); ++dx) {
                    for (size_t k = 0; k < kArrowKeys.size(); ++k) {
                        RouteStep step{0, 0, dx, dy};
                        const bool changed = flight.push(kArrowKeys[k], step, last ? 1 : 2);
                        // A speed beyond the space (the turbo's, for a player who keeps to
                        // less) counts as no push.
                        const bool inside = std::abs(step.dx) <= space.limit() &&
                                            std::abs(step.dy) <= space.limit();
                        m_next[slot(last != 0, speedIndex(dx, dy, space.limit()), k)] =
                            changed && inside ? int8_t(speedIndex(step.dx, step.dy, space.limit()))
                                              : -1;
                    }
                }
            }
        }
    }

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
