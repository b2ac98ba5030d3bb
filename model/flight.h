// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "campaign.h"
#include "geometry.h"
#include "random.h"
#include "tiles.h"

#include <array>
#include <cstdint>

namespace talvo {

// Where the vessel is after a tick, against the map and the goal, and whether the bots ended it.
enum class FlightStatus : uint8_t { Free, Contact, Goal, Beacon, Haven, Lost };

// Bots drain the shield everywhere but on a haven, and not once the flight is lost.
constexpr bool drainsShield(FlightStatus status)
{
    return status != FlightStatus::Haven && status != FlightStatus::Lost;
}

inline constexpr int32_t kBotSlots = 61;

struct Bot
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t dx = 0;
    int32_t dy = 0;

    friend bool operator==(const Bot &, const Bot &) = default;
};

// How the sensor shows a bot: in full, as a blip, or not at all.
enum class Sensing : uint8_t { Near, Blip, Hidden };

// The cell of the vessel sheet the vessel is drawn with.
enum class VesselFrame : uint8_t { Normal, Hit, Destroyed, Haven, Goal };

// The vessel's centre and its speed in pixels per tick.
struct Vessel
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t dx = 0;
    int32_t dy = 0;

    friend bool operator==(const Vessel &, const Vessel &) = default;
};

// Everything a flight reads and writes: the map, the vessel, the level parameters and the bots.
// One value per running game; nothing of it is global.
struct Flight
{
    TileMap map{};

    Vessel vessel;
    int32_t goalX = 0;
    int32_t goalY = 0;

    // Level parameters, derived at every level start.
    int32_t level = 0;
    int32_t nearRange = 0;
    int32_t farRange = 0;
    int32_t lastBot = -1;
    int32_t fuel = 0;
    int32_t fuelCost = 0;
    int32_t fuelGrade = 0;
    int32_t shield = 0;
    int32_t shieldLoss = 0;

    std::array<Bot, kBotSlots> bots{};
    // The class each live bot got in the latest tick, by slot.
    std::array<Sensing, kBotSlots> sensing{};

    VesselFrame frame = VesselFrame::Normal;

    Random random;

    friend bool operator==(const Flight &, const Flight &) = default;
};

// Finds the start point (one pixel up and left of the lowest, then rightmost, start tile's
// corner) and the goal point (the goal tile's corner). A map without one keeps the old point.
void findStartAndGoal(Flight &flight);

struct TickResult
{
    FlightStatus status = FlightStatus::Free;
    Outcome outcome = Outcome::None;
};

// One flight tick: move, classify, goal, haven, contact, bots, and the outcome. The vessel frame
// to draw is flight.frame and each live bot's class is in flight.sensing. What the outcome does to
// the campaign is concludeLevel's.
TickResult flightTick(Flight &flight);

inline constexpr int32_t kGoalRadiusSquared = 81;

} // namespace talvo
