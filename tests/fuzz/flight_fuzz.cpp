// SPDX-License-Identifier: GPL-3.0-or-later
// Whole flights from arbitrary bytes: a map, a seed, a campaign record and a script of key presses
// and waits, flown through the model for thousands of ticks, one level after another. After every
// key and every tick the rules' invariants must hold; a broken one aborts with the state.
//
// Input layout (missing bytes read as 0):
//   437 bytes   the map, column by column
//   8 bytes     the bots' seed
//   10 bytes    the level (modulo 10), and the upgrade taken after each level won before it
//   the rest    the script: one byte per step, key = byte & 7 (Left, Up, Right, Down, Escape,
//               a letter, none, none), then byte >> 3 ticks (0..31). When the script runs out the
//               flight goes on without keys. Between flights one byte picks the upgrade.
#include "model/bots.h"
#include "model/collision.h"
#include "model/game.h"
#include "model/levelparams.h"
#include "model/replay.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace talvo {
namespace {

constexpr int32_t kMaxTicks = 4000;
constexpr int32_t kMaxFlights = 40;
// Outside the grid the vessel is stopped and in contact, so every live bot (16 at least) drains
// 2 points a tick: a full shield of 600 is gone within 19 ticks.
constexpr int32_t kMaxTicksOutside = 19;
constexpr int32_t kKeys[8] = {
    kRecordedLeft, kRecordedUp, kRecordedRight, kRecordedDown, kRecordedEscape, 'A', 0, 0};

class Bytes
{
public:
    Bytes(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint64_t next64()
    {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = value << 8 | next();
        return value;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

bool insideGrid(int32_t x, int32_t y)
{
    // The tile lookup's domain: columns 0..22 and rows 0..18 with truncating division.
    return x > -kTileSize && x < kFieldWidth && y > -kTileSize && y < kFieldHeight;
}

// Continue on the briefing screen: the upgrade the byte picks among those offered, else the
// preselected one.
Upgrade chooseUpgrade(const CampaignRecord &record, uint8_t byte)
{
    const UpgradeOptions options = upgradeOptions(record);
    switch (byte % 4) {
    case 1:
        if (options.sensorEnabled)
            return Upgrade::Sensor;
        break;
    case 2:
        if (options.fuelEnabled)
            return Upgrade::Fuel;
        break;
    case 3:
        if (options.shieldEnabled)
            return Upgrade::Shield;
        break;
    default:
        break;
    }
    return options.checked;
}

int32_t allUpgradesTaken(const CampaignRecord &record)
{
    return record.sensorGrade - kSensorGradeStart + kSupplyGradeStart - record.fuelGrade +
           kSupplyGradeStart - record.shieldGrade;
}

class FuzzedFlight
{
public:
    FuzzedFlight(const TileMap &map, uint64_t seed)
        : m_map(std::make_unique<TileMap>(map)), m_seed(seed)
    {}

    void start(const CampaignRecord &record)
    {
        m_game = Game(record);
        startNext();
    }

    void startNext()
    {
        ++m_flights;
        m_game.startLevelOnMap(*m_map, m_seed++);
        m_ticksOutside = 0;
        m_outcome = Outcome::None;
        checkState();
    }

    void press(int32_t key)
    {
        const Flight before = m_flight;
        if (key == kRecordedEscape) {
            check(m_game.quitAllowed() == (before.fuel > 0),
                  "Escape quits exactly while fuel is left");
            return;
        }
        const auto direction = recordedDirection(key);
        if (!direction)
            return;
        const bool made = m_game.push(*direction);
        check(made == (before.fuel > 0), "a push is made exactly while fuel is left");
        if (!made)
            check(m_flight == before, "a push with an empty tank changes nothing");
        const int32_t spent = before.fuel - m_flight.fuel;
        check(spent == 0 || spent == m_flight.fuelCost, "a key costs one push or nothing");
        const int32_t changed = std::abs(m_flight.vessel.dx - before.vessel.dx) +
                                std::abs(m_flight.vessel.dy - before.vessel.dy);
        check(changed <= 1 ||
                  (m_flight.fuel == 0 && m_flight.vessel.dx == 1 && m_flight.vessel.dy == 0),
              "a key changes one speed by one, or the drift rule fires on the last unit");
        checkState();
    }

    // Runs up to `ticks` ticks; false once the flight has ended.
    bool fly(int32_t ticks)
    {
        for (int32_t i = 0; i < ticks && m_outcome == Outcome::None && m_ticks < kMaxTicks; ++i)
            tick();
        return m_outcome == Outcome::None && m_ticks < kMaxTicks;
    }

    // The briefing screen after the outcome, then Continue with the upgrade `choice` picks.
    void nextFlight(uint8_t choice)
    {
        const UpgradeOptions shown = upgradeOptions(m_record);
        check((shown.sensorEnabled || shown.fuelEnabled || shown.shieldEnabled) ==
                  (m_outcome == Outcome::Won),
              "the briefing offers an upgrade exactly after a won level");
        const ContinueResult result = m_game.continueWith(chooseUpgrade(m_record, choice));
        check(result == ContinueResult::StartFlight, "Continue starts a flight");
        check(m_record.level >= 0 && m_record.level <= kLastLevel, "level within 0..9");
        check(m_record.sensorGrade >= kSensorGradeStart &&
                  m_record.sensorGrade <= kSensorGradeLimit,
              "sensor grade within 0..3");
        check(m_record.fuelGrade >= kSupplyGradeLimit && m_record.fuelGrade <= kSupplyGradeStart &&
                  m_record.shieldGrade >= kSupplyGradeLimit &&
                  m_record.shieldGrade <= kSupplyGradeStart,
              "fuel and shield grades within 3..6");
        check(allUpgradesTaken(m_record) == std::min(m_record.level, kLastLevel),
              "one upgrade for every level won");
        startNext();
    }

    Outcome outcome() const { return m_outcome; }
    int32_t ticks() const { return m_ticks; }
    bool done() const
    {
        return m_ticks >= kMaxTicks || (m_flights >= kMaxFlights && m_outcome != Outcome::None);
    }

private:
    void tick()
    {
        const Snapshot before{m_flight.vessel, m_flight.fuel, m_flight.shield, m_flight.bots};
        const CampaignRecord recordBefore = m_record;
        const TickResult result = m_game.tick();
        ++m_ticks;

        // The tile under the vessel, looked up in a map allocated on its own: a read outside the
        // 437 cells lands in AddressSanitizer's red zone.
        const FlightStatus classified =
            classifyPosition(*m_map, m_flight.vessel.x, m_flight.vessel.y);
        check(m_flight.vessel.x == before.vessel.x + before.vessel.dx &&
                  m_flight.vessel.y == before.vessel.y + before.vessel.dy,
              "the vessel moves by its speed");
        if (result.status != FlightStatus::Goal && result.status != FlightStatus::Lost)
            check(result.status == classified, "the status is the tile's classification");
        if (!insideGrid(m_flight.vessel.x, m_flight.vessel.y)) {
            check(classified == FlightStatus::Contact,
                  "no tile outside the grid counts as an obstacle");
            check(m_flight.vessel.dx == 0 && m_flight.vessel.dy == 0,
                  "the vessel stops outside the grid");
            check(++m_ticksOutside <= kMaxTicksOutside, "the vessel survives outside the grid");
        } else {
            m_ticksOutside = 0;
        }

        check(m_flight.shield <= before.shield, "the shield never grows in a flight");
        check(m_flight.fuel == before.fuel, "a tick spends no fuel");
        check(m_flight.map == *m_map, "a tick leaves the map alone");
        for (int32_t k = 0; k <= lastLiveBot(m_flight); ++k) {
            const Bot &was = before.bots[size_t(k)];
            const Bot &bot = m_flight.bots[size_t(k)];
            check(bot.x == was.x + was.dx && bot.y == was.y + was.dy,
                  "a bot moves one pixel along each axis");
        }

        const bool goal = result.status == FlightStatus::Goal;
        const Outcome expected = result.status == FlightStatus::Lost ? Outcome::Lost
                                 : goal && m_flight.level < 9        ? Outcome::Won
                                 : goal && m_flight.level == 9       ? Outcome::Completed
                                                                     : Outcome::None;
        check(result.outcome == expected, "the outcome follows the status");
        check((result.outcome == Outcome::Lost) == (m_flight.shield == 0),
              "the level is lost exactly when the shield is gone");
        if (result.outcome == Outcome::Lost) {
            check(m_flight.frame == VesselFrame::Destroyed && m_flight.vessel.dx == 0 &&
                      m_flight.vessel.dy == 0,
                  "a lost vessel is destroyed and stopped");
            check(!m_record.upgradeDue, "a lost level offers no upgrade");
        }
        if (result.outcome == Outcome::Won)
            check(m_record.level == recordBefore.level + 1, "a won level moves on to the next");
        if (result.outcome == Outcome::None)
            check(m_record == recordBefore, "a tick that ends nothing leaves the record alone");
        if (goal)
            check(m_flight.vessel.dx == 0 && m_flight.vessel.dy == 0, "the goal stops the vessel");
        m_outcome = result.outcome;
        checkState();
    }

    void checkState()
    {
        const int32_t limit = turboOn(m_flight.fuelGrade) ? 2 : 1;
        check(m_flight.shield >= 0 && m_flight.shield <= kSupplyMax, "shield within 0..600");
        check(m_flight.fuel >= 0 && m_flight.fuel <= kSupplyMax, "fuel within 0..600");
        check(std::abs(m_flight.vessel.dx) <= limit && std::abs(m_flight.vessel.dy) <= limit,
              "speeds within the turbo's limit");
        check(m_flight.lastBot >= 0 && m_flight.lastBot < kBotSlots, "live bots within the slots");
        for (int32_t k = 0; k <= lastLiveBot(m_flight); ++k) {
            const Bot &bot = m_flight.bots[size_t(k)];
            check(std::abs(bot.dx) == 1 && std::abs(bot.dy) == 1, "bot speeds of one pixel");
            // Inside, bots turn at the bounce limits; one the placement pushed beyond an edge stays
            // next to where it was put (a step past it at most).
            constexpr int32_t kFarthestX = kBotPlaceLeft + kBotPlaceWidth - 1 + kBotKeepAway + 1;
            constexpr int32_t kFarthestY = kBotPlaceTop + kBotPlaceHeight - 1 + kBotKeepAway + 1;
            check(bot.x >= kBotBounceLeft && bot.x <= kFarthestX && bot.y >= kBotBounceTop &&
                      bot.y <= kFarthestY,
                  "bots stay in the playfield or next to where they were put");
            check(m_flight.sensing[size_t(k)] <= Sensing::Hidden, "a sensing class");
        }
    }

    void check(bool ok, const char *what) const
    {
        if (ok)
            return;
        std::fprintf(stderr,
                     "broken invariant after %d ticks: %s\n  level %d, vessel (%d, %d) speed "
                     "(%d, %d), fuel %d, shield %d, bots %d\n",
                     m_ticks, what, m_flight.level, m_flight.vessel.x, m_flight.vessel.y,
                     m_flight.vessel.dx, m_flight.vessel.dy, m_flight.fuel, m_flight.shield,
                     m_flight.lastBot + 1);
        std::abort();
    }

    // What a tick is compared with; a copy of the whole game would cost more than the tick.
    struct Snapshot
    {
        Vessel vessel;
        int32_t fuel, shield;
        std::array<Bot, kBotSlots> bots;
    };

    std::unique_ptr<TileMap> m_map;
    uint64_t m_seed;
    Game m_game;
    const Flight &m_flight = m_game.flight();
    const CampaignRecord &m_record = m_game.record();
    Outcome m_outcome = Outcome::None;
    int32_t m_ticks = 0;
    int32_t m_flights = 0;
    int32_t m_ticksOutside = 0;
};

} // namespace
} // namespace talvo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace talvo;
    Bytes bytes(data, size);
    TileMap map;
    for (uint8_t &code : map)
        code = bytes.next();
    FuzzedFlight flight(map, bytes.next64());

    // A record the campaign can reach: one upgrade for every level won before this one.
    CampaignRecord record;
    const int32_t level = bytes.next() % kLevelCount;
    campaignContinue(record, Upgrade::None);
    for (int32_t won = 0; won < kLastLevel; ++won) {
        const uint8_t choice = bytes.next();
        if (won < level)
            campaignContinue(record, chooseUpgrade(record, choice));
    }
    record.level = level;
    flight.start(record);

    while (!flight.done()) {
        if (flight.outcome() != Outcome::None) {
            flight.nextFlight(bytes.next());
            continue;
        }
        if (bytes.empty()) {
            flight.fly(kMaxTicks);
            continue;
        }
        const uint8_t step = bytes.next();
        if (const int32_t key = kKeys[step & 7])
            flight.press(key);
        flight.fly(step >> 3);
    }
    return 0;
}
