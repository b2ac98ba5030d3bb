// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis.h"

#include "levelanalysis/levelcheck.h"
#include "model/bots.h"
#include "model/flight.h"
#include "model/levelparams.h"

namespace talvo::editor {

// Translates between the level analysis and the editor's own structs. A check merges the report's
// parallel lists into problems that carry both place and wording. Both playtests build their
// options in oneLevel, wrap the single map into a set with setAround, and block in
// levels::runPlaytest until it returns. The quick one then reshapes the result through
// quickResult, while the one for a level of the whole set hands the figures back as they come.
CheckFindings checkLevel(const TileMap &map, int32_t slot)
{
    levels::LevelReport report = levels::checkLevel(map, slot);
    CheckFindings findings;
    // The place comes from problems[i] and the wording from failures[i], so both lists must run in
    // the same order and failures must be at least as long.
    for (size_t i = 0; i < report.problems.size(); ++i) {
        const levels::LevelProblem &problem = report.problems[i];
        findings.problems.push_back({problem.column, problem.row, report.failures[i]});
    }
    findings.route = std::move(report.route);
    findings.narrowest = report.narrowest;
    findings.narrowestAt = report.narrowestAt;
    findings.bots = report.bots;
    findings.reachable = std::move(report.reachable);
    return findings;
}

std::vector<std::string> padProblems(const TileMap &map, int32_t slot)
{
    return levels::checkStructure(map, slot).failures;
}

int32_t liveBots(int32_t slot)
{
    return liveBotsOnLevel(slot);
}

// With campaign grades the slot indexes the records directly, so it must be one they cover.
CampaignRecord slotRecord(int32_t slot, bool campaignGrades)
{
    return campaignGrades ? levels::campaignRecords()[size_t(slot)] : levels::startingRecord(slot);
}

namespace {

// A playtest of one level of the set, the one in `slot`, by `players`.
levels::PlaytestOptions oneLevel(const std::vector<levels::Profile> &players, int32_t slot,
                                 bool campaignGrades, int32_t flights, uint64_t seed,
                                 int32_t threads, const Cancellation &cancel)
{
    levels::PlaytestOptions options;
    options.levels = {slot};
    // The options keep the addresses of the caller's profiles and of its cancel flag, not copies,
    // so both must stay where they are until the playtest has returned.
    for (const levels::Profile &player : players)
        options.profiles.push_back(&player);
    options.flights = flights;
    options.campaign = campaignGrades;
    options.seed = seed;
    options.threads = threads;
    options.cancel = &cancel;
    return options;
}

// A set with `map` in `slot`: the playtest finds a level by its number in the set, and the
// others are never flown.
std::vector<TileMap> setAround(const TileMap &map, int32_t slot)
{
    // Slot 3 gives four copies, numbered 0 to 3, and slot 0 gives one.
    return std::vector<TileMap>(size_t(slot) + 1, map);
}

// The tallies, the losses and the lost flights of a quick playtest of `test`.
QuickPlaytestResult quickResult(levels::PlaytestResult played, const QuickPlaytest &test)
{
    QuickPlaytestResult result;
    result.cancelled = played.cancelled;
    result.record = slotRecord(test.slot, test.campaignGrades);
    result.refused = played.refused;
    for (const levels::ProfileStats &player : played.profiles) {
        // A player without figures still gets an entry, with no flights flown, so that the tallies
        // keep the order and the indexes of the test's players.
        if (player.levels.empty()) {
            result.players.push_back({0, 0, test.flights});
            continue;
        }
        // oneLevel asked for a single level, so the first entry is the one in the slot.
        const levels::LevelStats &stats = player.levels.front();
        result.players.push_back({stats.flights, stats.wins(), test.flights});
        result.losses.insert(result.losses.end(), stats.losses.begin(), stats.losses.end());
    }
    // The profile pointers are the addresses oneLevel took from test.players, so subtracting the
    // start of that vector gives the player's index: the third player gives 2. Dividing by
    // kTileSize turns the vessel's position into a tile.
    for (levels::LostFlight &lost : played.lostFlights)
        result.lostFlights.push_back({size_t(lost.profile - test.players.data()),
                                      lost.index,
                                      lost.ending,
                                      lost.ticks,
                                      {lost.x / kTileSize, lost.y / kTileSize},
                                      std::move(lost.tape)});
    return result;
}

} // namespace

QuickPlaytestResult
runQuickPlaytest(const QuickPlaytest &test,
                 const std::function<void(size_t player, const PlayerTally &)> &onFlight,
                 const Cancellation &cancel)
{
    levels::PlaytestOptions options = oneLevel(test.players, test.slot, test.campaignGrades,
                                               test.flights, test.seed, test.threads, cancel);
    // quickResult moves these tapes into the lost flights that the window lists and plays back.
    options.tapeLosses = true;
    if (onFlight) {
        // Capturing by reference works because runPlaytest returns before test, onFlight and the
        // options go out of scope. The callback runs on the workers, so what it touches must allow
        // for that.
        options.onFlight = [&](const levels::PlaytestProgress &progress) {
            onFlight(size_t(progress.profile - test.players.data()),
                     PlayerTally{progress.flights, progress.wins, progress.planned});
        };
    }
    return quickResult(levels::runPlaytest(setAround(test.map, test.slot), options), test);
}

levels::PlaytestResult playtestSetLevel(const SetLevelPlaytest &test,
                                        const std::function<void()> &onFlight,
                                        const Cancellation &cancel)
{
    // The players pointer is dereferenced at once and must not be null.
    levels::PlaytestOptions options = oneLevel(*test.players, test.slot, true, test.flights,
                                               test.seed, levels::kDefaultThreads, cancel);
    if (onFlight)
        options.onFlight = [&](const levels::PlaytestProgress &) {
            onFlight();
        };
    return levels::runPlaytest(setAround(test.map, test.slot), options);
}

} // namespace talvo::editor
