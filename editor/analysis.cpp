// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis.h"

#include "levelanalysis/levelcheck.h"
#include "model/bots.h"
#include "model/flight.h"
#include "model/levelparams.h"

namespace talvo::editor {

CheckFindings checkLevel(const TileMap &map, int32_t slot)
{
    levels::LevelReport report = levels::checkLevel(map, slot);
    CheckFindings findings;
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

CampaignRecord slotRecord(int32_t slot, bool campaignGrades)
{
    return campaignGrades ? levels::campaignRecords()[size_t(slot)] : levels::startingRecord(slot);
}

QuickPlaytestResult
runQuickPlaytest(const QuickPlaytest &test,
                 const std::function<void(size_t player, const PlayerTally &)> &onFlight,
                 const Cancellation &cancel)
{
    const std::vector<levels::Profile> &profiles = test.players;
    levels::PlaytestOptions options;
    options.levels = {test.slot};
    for (const levels::Profile &profile : profiles)
        options.profiles.push_back(&profile);
    options.flights = test.flights;
    options.campaign = test.campaignGrades;
    options.seed = test.seed;
    options.threads = test.threads;
    options.cancel = &cancel;
    options.tapeLosses = true;
    if (onFlight) {
        options.onFlight = [&](const levels::PlaytestProgress &progress) {
            onFlight(size_t(progress.profile - profiles.data()),
                     PlayerTally{progress.flights, progress.wins, progress.planned});
        };
    }
    // The playtest finds a level by its number in the set: the others are never flown.
    std::vector<TileMap> maps(size_t(test.slot) + 1, test.map);
    levels::PlaytestResult played = levels::runPlaytest(maps, options);

    QuickPlaytestResult result;
    result.cancelled = played.cancelled;
    result.record = slotRecord(test.slot, test.campaignGrades);
    result.refused = played.refused;
    for (const levels::ProfileStats &player : played.profiles) {
        if (player.levels.empty()) {
            result.players.push_back({0, 0, test.flights});
            continue;
        }
        const levels::LevelStats &stats = player.levels.front();
        result.players.push_back({stats.flights, stats.wins(), test.flights});
        result.losses.insert(result.losses.end(), stats.losses.begin(), stats.losses.end());
    }
    for (levels::LostFlight &lost : played.lostFlights)
        result.lostFlights.push_back({size_t(lost.profile - profiles.data()),
                                      lost.index,
                                      lost.ending,
                                      lost.ticks,
                                      {lost.x / kTileSize, lost.y / kTileSize},
                                      std::move(lost.tape)});
    return result;
}

} // namespace talvo::editor
