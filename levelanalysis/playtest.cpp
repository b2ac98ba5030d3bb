// SPDX-License-Identifier: GPL-3.0-or-later
#include "playtest.h"

#include "levelcheck.h"

#include <algorithm>
#include <mutex>

namespace talvo::levels {

PlaytestResult runPlaytest(const std::vector<TileMap> &maps, const PlaytestOptions &options)
{
    PlaytestResult result;
    for (const int32_t levelNumber : options.levels) {
        const LevelReport structure = checkStructure(maps[size_t(levelNumber)], levelNumber);
        result.refused.insert(result.refused.end(), structure.failures.begin(),
                              structure.failures.end());
    }
    if (!result.refused.empty())
        return result;
    for (const Profile *profile : options.profiles)
        result.profiles.push_back({profile, {}});
    const int32_t threads = std::max(1, options.threads);
    constexpr int32_t kChunk = 8;

    for (const int32_t levelNumber : options.levels) {
        const CampaignRecord record = playtestRecord(levelNumber, options.campaign);
        const PlayLevel level(maps[size_t(levelNumber)], record, options.profiles, options.cancel,
                              threads);
        if (level.cancelled()) {
            result.cancelled = true;
            return result;
        }
        result.tableSeconds.push_back(level.buildSeconds());

        const size_t profiles = options.profiles.size();
        const auto flights = size_t(options.flights);
        std::vector<FlightResult> outcomes(profiles * flights);
        // Progress counts per profile; the report is made under the lock so that the callback
        // sees one call at a time and counts that only go up.
        std::vector<PlaytestProgress> progress(profiles);
        for (size_t p = 0; p < profiles; ++p)
            progress[p] = {options.profiles[p], levelNumber, 0, 0, options.flights};
        std::mutex reporting;
        const size_t chunks = (outcomes.size() + kChunk - 1) / kChunk;
        forEachOnThreads(chunks, threads, options.cancel, [&](size_t c) {
            const size_t end = std::min(outcomes.size(), (c + 1) * kChunk);
            for (size_t i = c * kChunk; i < end && !cancelRequested(options.cancel); ++i) {
                const size_t p = i / flights;
                outcomes[i] =
                    playFlight(level, *options.profiles[p], options.seed, int32_t(i % flights));
                if (options.onFlight) {
                    const std::lock_guard lock(reporting);
                    ++progress[p].flights;
                    progress[p].wins += outcomes[i].ending == Ending::Won;
                    options.onFlight(progress[p]);
                }
            }
        });
        if (cancelRequested(options.cancel)) {
            result.cancelled = true;
            return result;
        }

        for (size_t p = 0; p < profiles; ++p) {
            const std::vector<FlightResult> mine(outcomes.begin() + ptrdiff_t(p * flights),
                                                 outcomes.begin() + ptrdiff_t((p + 1) * flights));
            result.profiles[p].levels.push_back(summarise(levelNumber, record, mine));
        }
    }
    return result;
}

} // namespace talvo::levels
