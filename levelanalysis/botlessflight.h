// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A level flown without bots through the model's own tick and thrust rule: what the route search
// and the simulated players' tables stand on.

#include "model/flight.h"
#include "model/game.h"
#include "model/levelparams.h"
#include "model/replay.h"
#include "search.h"

#include <array>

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
    // What a tick that ends at a position does: the vessel flies on free, is in contact (the
    // model's status at a wall), reaches the goal, or leaves the playfield.
    enum class TickEnd : uint8_t { Free, Contact, Goal, Outside };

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
    TickEnd tick(RouteStep &step)
    {
        m_flight.vessel.x = step.x;
        m_flight.vessel.y = step.y;
        m_flight.vessel.dx = step.dx;
        m_flight.vessel.dy = step.dy;
        const TickResult result = flightTick(m_flight);
        step.x = m_flight.vessel.x;
        step.y = m_flight.vessel.y;
        if (result.outcome == Outcome::Won || result.outcome == Outcome::Completed)
            return TickEnd::Goal;
        if (!insidePlayfield(step.x, step.y))
            return TickEnd::Outside;
        return result.status == FlightStatus::Contact ? TickEnd::Contact : TickEnd::Free;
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

} // namespace talvo::levels
