// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editor's one door to the level analysis (check, route, simulated players): everything the
// live proof asks of it goes through these few calls, in the shapes the window wants.

#include "levelanalysis/cancellation.h"
#include "levelanalysis/playtest.h"
#include "levelanalysis/profiles.h"
#include "levelanalysis/search.h"
#include "model/campaign.h"
#include "model/geometry.h"
#include "model/tape.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talvo::editor {

// Asked from the window; the analysis polls it between flights and inside its table searches.
using Cancellation = levels::Cancellation;

// A fault the check found, at its tile when it names one (-1 otherwise), worded as the level
// tool words it (with the level and the place).
struct Problem
{
    int32_t column = -1;
    int32_t row = -1;
    std::string message;

    friend bool operator==(const Problem &, const Problem &) = default;
};

struct CheckFindings
{
    std::vector<Problem> problems;
    std::optional<levels::Route> route;
    int32_t narrowest = 0;
    levels::Cell narrowestAt;
    int32_t bots = 0;
    // When the goal cannot be reached at all: the tiles the vessel can get to.
    std::vector<levels::Cell> reachable;
};

// The level's check and its route with the fewest pushes.
CheckFindings checkLevel(const TileMap &map, int32_t slot);

// What keeps any flight from starting or ending on the level (a start pad or a goal pad that is
// missing or broken), in the check's words; empty when both pads are whole.
std::vector<std::string> padProblems(const TileMap &map, int32_t slot);

// The live bots a slot's flights have.
int32_t liveBots(int32_t slot);

// The grades a flight in a slot gets: those a campaign player has there, or none.
CampaignRecord slotRecord(int32_t slot, bool campaignGrades);

struct PlayerTally
{
    int32_t flights = 0;
    int32_t wins = 0;
    int32_t planned = 0;
};

struct QuickPlaytest
{
    TileMap map{};
    int32_t slot = 0;
    bool campaignGrades = true;
    int32_t flights = 200;
    uint64_t seed = 1;
    int32_t threads = levels::kDefaultThreads;
    std::vector<levels::Profile> players = levels::playerProfiles();
};

// A flight a player lost in the quick playtest, to list and to watch again.
struct LostFlight
{
    size_t player = 0; // its index in the test's players
    int32_t index = 0; // its number among that player's flights
    levels::Ending ending = levels::Ending::Bots;
    int32_t ticks = 0;
    levels::Cell tile; // where the vessel was when it ended
    Tape tape;
};

struct QuickPlaytestResult
{
    bool cancelled = false;
    CampaignRecord record;
    std::vector<PlayerTally> players; // in the order of the test's players
    std::vector<levels::LossMark> losses;
    // Every lost flight with its tape, by player and then flight.
    std::vector<LostFlight> lostFlights;
    // Why nothing was flown, in the check's words, when the level lacks a whole pad: no flight
    // can start or end on it. Empty when the players flew.
    std::vector<std::string> refused;
};

// The test's players on one level. `onFlight` is called from the workers with a player's index
// and its tally whenever one of its flights ends.
QuickPlaytestResult
runQuickPlaytest(const QuickPlaytest &test,
                 const std::function<void(size_t player, const PlayerTally &)> &onFlight,
                 const Cancellation &cancel);

// One level of the whole set's playtest: the players on the map in its slot with the grades a
// campaign player has there.
struct SetLevelPlaytest
{
    const std::vector<levels::Profile> *players = nullptr; // outlives the playtest
    TileMap map{};
    int32_t slot = 0;
    int32_t flights = 200;
    uint64_t seed = 1;
};

// The figures the playtest keeps (the chart's and the findings' input), the profiles pointing
// into the test's players. `onFlight` is called from the workers as each flight ends.
levels::PlaytestResult playtestSetLevel(const SetLevelPlaytest &test,
                                        const std::function<void()> &onFlight,
                                        const Cancellation &cancel);

} // namespace talvo::editor
