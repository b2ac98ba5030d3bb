// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis.h"

#include "model/bots.h"
#include "model/flight.h"
#include "model/levelparams.h"
#include "tools/levels/levelcheck.h"

#include <cstdio>
#include <mutex>
#include <thread>

namespace talvo::editor {

namespace {

// Until the check reports its tile apart from the text, the tile is read back from the text it
// writes ("level 3, column 5, row 0: ...").
Problem problemOf(const std::string &failure)
{
    int column = -1;
    int row = -1;
    int end = 0;
    if (std::sscanf(failure.c_str(), "level %*d, column %d, row %d: %n", &column, &row, &end) ==
            2 &&
        end > 0)
        return {column, row, failure};
    return {-1, -1, failure};
}

} // namespace

CheckFindings checkLevel(const TileMap &map, int32_t slot)
{
    levels::LevelReport report = levels::checkLevel(map, slot);
    CheckFindings findings;
    for (const std::string &failure : report.failures)
        findings.problems.push_back(problemOf(failure));
    findings.route = std::move(report.route);
    findings.narrowest = report.narrowest;
    findings.narrowestAt = report.narrowestAt;
    findings.bots = report.bots;
    return findings;
}

int32_t liveBots(int32_t slot)
{
    Flight flight;
    applyLevelParameters(flight, slot, Grades{});
    return lastLiveBot(flight) + 1;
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
    QuickPlaytestResult result;
    result.record = slotRecord(test.slot, test.campaignGrades);
    std::vector<const levels::Profile *> profiles;
    for (const levels::Profile &profile : levels::playerProfiles())
        profiles.push_back(&profile);
    result.players.assign(profiles.size(), PlayerTally{0, 0, test.flights});
    if (cancel.isCancelled()) {
        result.cancelled = true;
        return result;
    }
    const levels::PlayLevel level(test.map, result.record, profiles);

    // Flight k is player k % players' flight k / players, so all four fill in together.
    const size_t total = profiles.size() * size_t(test.flights);
    std::atomic<size_t> next{0};
    std::mutex mutex;
    auto work = [&] {
        for (size_t k = next++; k < total && !cancel.isCancelled(); k = next++) {
            const size_t player = k % profiles.size();
            const levels::FlightResult flight = levels::playFlight(
                level, *profiles[player], test.seed, int32_t(k / profiles.size()));
            const std::lock_guard lock(mutex);
            PlayerTally &tally = result.players[player];
            ++tally.flights;
            if (flight.ending == levels::Ending::Won)
                ++tally.wins;
            else
                result.losses.push_back({int16_t(flight.x), int16_t(flight.y), flight.ending});
            if (onFlight)
                onFlight(player, tally);
        }
    };
    std::vector<std::thread> workers;
    for (int32_t t = 1; t < test.threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();
    result.cancelled = cancel.isCancelled();
    return result;
}

} // namespace talvo::editor
