// SPDX-License-Identifier: GPL-3.0-or-later
#include "playtest.h"

#include "largearray.h"
#include "levelcheck.h"

#include <algorithm>
#include <mutex>

namespace talvo::levels {
namespace {

// Levels that fail check's pad rules, in check's words.
std::vector<std::string> refusedLevels(const std::vector<TileMap> &maps,
                                       const std::vector<int32_t> &levels)
{
    std::vector<std::string> refused;
    for (const int32_t levelNumber : levels) {
        const LevelReport structure = checkStructure(maps[size_t(levelNumber)], levelNumber);
        refused.insert(refused.end(), structure.failures.begin(), structure.failures.end());
    }
    return refused;
}

// The profiles by hand, each group the indices of profiles that steer by the same tables, in the
// order the profiles first name them.
std::vector<std::vector<size_t>> profilesByHand(const std::vector<const Profile *> &profiles)
{
    std::vector<std::vector<size_t>> groups;
    for (size_t p = 0; p < profiles.size(); ++p) {
        const auto sameHand = [&](const std::vector<size_t> &group) {
            const Profile &first = *profiles[group.front()];
            return first.holdTicks() == profiles[p]->holdTicks() &&
                   first.timingMargin() == profiles[p]->timingMargin();
        };
        if (const auto group = std::find_if(groups.begin(), groups.end(), sameHand);
            group != groups.end())
            group->push_back(p);
        else
            groups.push_back({p});
    }
    return groups;
}

// The flights of the profiles `group` on one level whose tables are built, each profile's
// `options.flights` in a row; progress reported as options.onFlight asks.
std::vector<std::vector<FlightResult>> flyProfiles(const PlayLevel &level,
                                                   const std::vector<size_t> &group,
                                                   const PlaytestOptions &options, int32_t threads)
{
    constexpr size_t kChunk = 8;
    const auto flights = size_t(options.flights);
    std::vector<std::vector<FlightResult>> outcomes(group.size(),
                                                    std::vector<FlightResult>(flights));
    // Progress counts per profile; the report is made under the lock so that the callback sees
    // one call at a time and counts that only go up.
    std::vector<PlaytestProgress> progress(group.size());
    for (size_t g = 0; g < group.size(); ++g)
        progress[g] = {options.profiles[group[g]], level.level(), 0, 0, options.flights};
    std::mutex reporting;
    const size_t total = group.size() * flights;
    const size_t chunks = (total + kChunk - 1) / kChunk;
    forEachOnThreads(chunks, threads, options.cancel, [&](size_t c) {
        const size_t end = std::min(total, (c + 1) * kChunk);
        for (size_t i = c * kChunk; i < end && !cancelRequested(options.cancel); ++i) {
            const size_t g = i / flights;
            const size_t flight = i % flights;
            FlightResult &outcome = outcomes[g][flight];
            outcome = playFlight(level, *options.profiles[group[g]], options.seed, int32_t(flight));
            if (options.onFlight) {
                const std::lock_guard lock(reporting);
                ++progress[g].flights;
                progress[g].wins += outcome.ending == Ending::Won;
                options.onFlight(progress[g]);
            }
        }
    });
    return outcomes;
}

} // namespace

PlaytestResult runPlaytest(const std::vector<TileMap> &maps, const PlaytestOptions &options)
{
    PlaytestResult result;
    result.refused = refusedLevels(maps, options.levels);
    if (!result.refused.empty())
        return result;
    for (const Profile *profile : options.profiles)
        result.profiles.push_back({profile, {}});
    result.tableSeconds.assign(options.levels.size(), 0.0);
    const int32_t threads = std::max(1, options.threads);

    // One hand's tables at a time: each hand's flights need only its own, and memory then holds
    // one hand's tables rather than every hand's.
    for (const std::vector<size_t> &group : profilesByHand(options.profiles)) {
        std::vector<const Profile *> hands;
        for (const size_t p : group)
            hands.push_back(options.profiles[p]);
        for (size_t l = 0; l < options.levels.size() && !result.cancelled; ++l) {
            const int32_t levelNumber = options.levels[l];
            const CampaignRecord record = playtestRecord(levelNumber, options.campaign);
            const PlayLevel level(maps[size_t(levelNumber)], record, hands, options.cancel,
                                  threads);
            result.tableSeconds[l] += level.buildSeconds();
            std::vector<std::vector<FlightResult>> outcomes;
            if (!level.cancelled())
                outcomes = flyProfiles(level, group, options, threads);
            result.cancelled = level.cancelled() || cancelRequested(options.cancel);
            for (size_t g = 0; g < group.size() && !result.cancelled; ++g)
                result.profiles[group[g]].levels.push_back(
                    summarise(levelNumber, record, outcomes[g]));
        }
        // The next hand's tables are of other sizes: the blocks kept for this one would only
        // add to the peak.
        LargeBlocks::kept().giveBack();
        if (result.cancelled)
            break;
    }
    return result;
}

} // namespace talvo::levels
