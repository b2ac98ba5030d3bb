// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Simulated players with human limits, flying whole flights with live bots through the model's
// own rules, and the statistics of many such flights.

#include "cancellation.h"
#include "flightspace.h"
#include "model/campaign.h"
#include "model/game.h"
#include "model/replay.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talvo::levels {

// A player's motor and perceptual limits.
struct Profile
{
    std::string name;
    int32_t reaction = 0;        // ticks between what the screen shows and acting on it
    double timingSd = 0;         // standard deviation of a press's timing error, in ticks
    double pressesPerSecond = 0; // 0: no limit
    bool seesAll = false;        // reads every bot, hidden or not

    // The fewest ticks between two presses the key rate allows.
    int32_t pressGap() const;
    // How far ahead the player aims a press, so that its timing error can fall either side.
    int32_t lead() const;
    // Ticks a push is held before the hand presses again: its key gap, with the error either
    // side.
    int32_t holdTicks() const;
    std::string describe() const;
};

// novice, casual, expert, oracle, in that order.
const std::vector<Profile> &playerProfiles();
const Profile *findProfile(std::string_view name);

// The record each level of a campaign is started with when every earlier level was won and took
// the upgrade the briefing screen preselects (a lost level is retried with the same record).
std::array<CampaignRecord, kLevelCount> campaignRecords();
// The record of a flight from the start of a game: no upgrade yet.
CampaignRecord startingRecord(int32_t level);

// Pushes and ticks to the goal from every state (position and speed) of a level, found by a
// search backwards from the goal through the model's own tick and thrust rule, with fuel to
// spare, for one hand: a push that another follows is held `holdTicks` ticks first. A player
// with that hand that follows it greedily flies the fewest pushes from wherever it is.
class GoalTable
{
public:
    static constexpr uint32_t kUnreachable = 0xFFFFFFFFu;
    static constexpr uint32_t kPush = 1u << 20; // a push outweighs any number of ticks

    // `slack`: a push counts only where it does whether its press lands that many ticks early,
    // on time or late, and at the worst of the three: the player aims where its timing error
    // has room.
    // A cancel stops the search within milliseconds and leaves the table unfinished.
    GoalTable(const StateSpace &space, LandingMap landings, const PushTable &pushes,
              int32_t holdTicks, int32_t slack = 0, const Cancellation *cancel = nullptr);

    // Pushes * kPush + ticks, or kUnreachable.
    uint32_t at(const RouteStep &state) const
    {
        return m_space.contains(state) ? m_cost[m_space.index(state)] : kUnreachable;
    }

    struct Plan
    {
        int32_t key = -1; // the arrow key to press now, -1 to drift
        uint32_t cost = kUnreachable;
    };
    // The best thing to do from `state` with `fuel` left: drift, or one push after which the
    // speed is held for `holdTicks` ticks (the table's hand's, or fewer in a hurry), judged at
    // the worst place the press may land.
    Plan plan(const RouteStep &state, int32_t fuel, int32_t holdTicks) const;
    // The cost of a push to (dx, dy) from `state` held `holdTicks`, at the worst of the places
    // the press may land; kUnreachable if any of them leads into a wall.
    uint32_t pushedCost(const RouteStep &state, int32_t dx, int32_t dy, int32_t holdTicks) const;
    // The cost from `state` when it drifts `ticks` ticks first; kUnreachable if a wall is hit.
    uint32_t afterHolding(RouteStep state, int32_t ticks) const;

    const LandingMap &landings() const { return m_landings; }
    int32_t holdTicks() const { return m_hold; }
    int32_t slack() const { return m_slack; }
    // The search was cancelled before it finished: the table is not to be flown by.
    bool cancelled() const { return m_cancelled; }

private:
    StateSpace m_space;
    LandingMap m_landings;
    PushTable m_pushes;
    // Whether a press aimed with the vessel at `state` and landing `ticks` ticks late (early if
    // negative) finds the vessel on free ground all the way.
    bool pressLandsFree(const RouteStep &state, int32_t ticks) const;

    int32_t m_hold;
    int32_t m_slack;
    bool m_cancelled = false;
    std::vector<uint32_t> m_cost;
};

// A level ready to be flown many times by simulated players: its record, and the tables the
// players steer by, one set for each hand.
class PlayLevel
{
public:
    // What a table keeps room for: pixels from walls, and ticks of timing error either side.
    struct Kind
    {
        int32_t margin = 0;
        int32_t slack = 0;
    };
    // The tables a hand steers by, in the order it tries them: the first with a way on from
    // where it is. Wide margins with room for the hand's timing error first, then the level as
    // it is with less and less room for the error; the last keeps none of either.
    static std::vector<Kind> ladder(const Profile &hand);
    // The players keep to one pixel a tick on each axis, turbo or not: at two, stopping takes
    // two presses, and a hand's key gap carries the vessel further than a corridor is wide.
    static constexpr int32_t kPlayerSpeedLimit = 1;

    // Tables for the hands of `hands`; every profile's when empty.
    PlayLevel(const TileMap &map, const CampaignRecord &record,
              const std::vector<const Profile *> &hands = {}, const Cancellation *cancel = nullptr);

    const TileMap &map() const { return m_map; }
    const CampaignRecord &record() const { return m_record; }
    int32_t level() const { return m_record.level; }
    int32_t speedLimit() const { return m_space.limit(); }
    const PushTable &pushes() const { return m_pushes; }
    const StateSpace &space() const { return m_space; }
    // The tables of `hand`'s ladder, in its order.
    const std::vector<std::unique_ptr<GoalTable>> &tables(const Profile &hand) const;
    // The level as it is, with no room kept.
    const GoalTable &tight(const Profile &hand) const { return *tables(hand).back(); }
    // Where a tick lands, without margin.
    const LandingMap &landings() const { return m_landings; }
    bool haven(int32_t x, int32_t y) const;
    double buildSeconds() const { return m_buildSeconds; }
    // A cancel came while the tables were searched: some are unfinished.
    bool cancelled() const { return m_cancelled; }

private:
    TileMap m_map;
    CampaignRecord m_record;
    BotlessFlight m_flight;
    StateSpace m_space;
    PushTable m_pushes;
    LandingMap m_landings;
    struct Hand
    {
        int32_t hold = 0;
        int32_t slack = 0;
        std::vector<std::unique_ptr<GoalTable>> tables;

        bool fits(const Profile &hand) const
        {
            return hold == hand.holdTicks() && slack == hand.lead();
        }
    };
    std::vector<Hand> m_hands;
    std::vector<uint8_t> m_haven;
    double m_buildSeconds = 0;
    bool m_cancelled = false;
};

// What the flight screen shows at one moment: the vessel with its motion and gauges, and the
// bots the sensor draws (as bots or as blips, both at the bot's place).
struct SeenBot
{
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const SeenBot &, const SeenBot &) = default;
};

struct Observation
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t fuel = 0;
    int32_t shield = 0;
    int32_t botCount = 0;
    std::array<SeenBot, kBotSlots> bots{};

    friend bool operator==(const Observation &, const Observation &) = default;
};

// The screen after a tick: each live bot by the sensing class the tick gave it; `seesAll` reads
// them all.
Observation observe(const Flight &flight, bool seesAll);
// The first frame of a level, which shows every live bot: the sensor has not looked yet.
Observation observeStart(const Flight &flight);

// How a flight ended.
enum class Ending : uint8_t { Won, Bots, Walls, Stranded, Timeout };
inline constexpr int32_t kEndings = 5;
const char *endingName(Ending ending);

struct FlightResult
{
    Ending ending = Ending::Timeout;
    int32_t ticks = 0;
    int32_t shield = 0;
    int32_t fuel = 0;
    int32_t x = 0; // where the vessel was at the end
    int32_t y = 0;
};

// Ticks of game time (30 s) a vessel may sit without fuel and motion before the player gives up.
inline constexpr int32_t kStrandedTicks = 30000 / kTickMs;
// Ticks (5 min) after which a flight that is neither won nor lost counts as lost.
inline constexpr int32_t kFlightTickLimit = 300000 / kTickMs;

// What a test can watch or change in a flight: the observation the player is given for the
// game after each tick (by default observe()), and the presses as they land.
struct FlightHooks
{
    std::function<Observation(const Flight &, bool seesAll)> observe;
    std::vector<KeyPress> *presses = nullptr;
    std::vector<int32_t> *intended = nullptr; // the tick each landed press was aimed at
};

// Flies a started level with a simulated player to its end.
FlightResult flyPlayer(const PlayLevel &level, const Profile &profile, Game &game,
                       uint64_t motorSeed, const FlightHooks &hooks = {});

// The seeds of flight `index`: the bots depend on the level and the index alone, so every
// profile meets the same bots; the player's hand also on the profile.
uint64_t botSeed(uint64_t seed, int32_t level, int32_t index);
uint64_t motorSeed(uint64_t seed, const Profile &profile, int32_t level, int32_t index);

// One whole flight: level start with the bots from the seed, then the player.
FlightResult playFlight(const PlayLevel &level, const Profile &profile, uint64_t seed,
                        int32_t index, const FlightHooks &hooks = {});

// The press timing of a hand: each intended press lands at its tick plus a normal error,
// rounded, never before `now`, never before the press before it, and never sooner after it than
// the key rate allows.
class Motor
{
public:
    Motor(const Profile &profile, uint64_t seed);
    int32_t land(int32_t intendedTick, int32_t now);

private:
    double gaussian();
    double m_sd;
    int32_t m_gap;
    Random m_random;
    int32_t m_last = -1000000;
};

struct Interval
{
    double low = 0;
    double high = 0;
};
// The 95 % Wilson score interval of `wins` successes in `n` trials.
Interval wilsonInterval(int64_t wins, int64_t n);

struct LossMark
{
    int16_t x = 0;
    int16_t y = 0;
    Ending ending = Ending::Bots;
};

struct LevelStats
{
    int32_t level = 0;
    CampaignRecord record;
    int32_t flights = 0;
    std::array<int32_t, kEndings> endings{};
    double medianShield = 0; // on a win
    double medianFuel = 0;
    double medianSeconds = 0;
    std::vector<LossMark> losses;

    int32_t wins() const { return endings[size_t(Ending::Won)]; }
    double winRate() const { return flights ? double(wins()) / flights : 0; }
    Interval interval() const { return wilsonInterval(wins(), flights); }
};

struct ProfileStats
{
    const Profile *profile = nullptr;
    std::vector<LevelStats> levels;
    // The sum of 1 / pass rate over the levels played: the attempts a game takes on average.
    double expectedAttempts() const;
};

// How far a playtest has come, after each finished flight: `flights` of `planned` flights of
// `profile` on `level` are done, `wins` of them won.
struct PlaytestProgress
{
    const Profile *profile = nullptr;
    int32_t level = 0;
    int32_t flights = 0;
    int32_t wins = 0;
    int32_t planned = 0;
};

struct PlaytestOptions
{
    std::vector<int32_t> levels;
    std::vector<const Profile *> profiles;
    int32_t flights = 1000;
    bool campaign = false;
    uint64_t seed = 1;
    int32_t threads = 2;
    // Called after every finished flight, from the worker thread that flew it (one call at a
    // time, and for one profile and level with `flights` counting up): hand the figures over to
    // a user interface's own thread rather than touching widgets here.
    std::function<void(const PlaytestProgress &)> onFlight;
    // Checked before every flight and inside the table searches; a cancelled playtest returns
    // what it finished, with `cancelled` set.
    const Cancellation *cancel = nullptr;
};

struct PlaytestResult
{
    std::vector<ProfileStats> profiles;
    std::vector<double> tableSeconds; // per level played
    bool cancelled = false;
    // Levels that fail check's pad rules, as check words them: no flight can start or end on
    // them, so a playtest with any of these flies nothing.
    std::vector<std::string> refused;
};

// Plays every profile on every level, `flights` times each, on `threads` workers. The result
// does not depend on the number of workers.
PlaytestResult runPlaytest(const std::vector<TileMap> &maps, const PlaytestOptions &options);

} // namespace talvo::levels
