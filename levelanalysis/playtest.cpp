// SPDX-License-Identifier: GPL-3.0-or-later
#include "playtest.h"

#include "largearray.h"
#include "levelcheck.h"

#include <algorithm>
#include <mutex>
#include <tuple>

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

// What the workers hand over as each flight ends, one at a time under a lock: the progress
// onFlight is told of (counts per profile that only go up), and the lost flights' tapes.
class FlightLog
{
public:
    FlightLog(const PlaytestOptions &options, const std::vector<size_t> &group, int32_t level,
              std::vector<LostFlight> &lostFlights)
        : m_options(options), m_lostFlights(lostFlights), m_progress(group.size())
    {
        for (size_t g = 0; g < group.size(); ++g)
            m_progress[g] = {options.profiles[group[g]], level, 0, 0, options.flights};
    }

    void add(size_t g, int32_t index, const FlightResult &outcome, Tape &&tape)
    {
        const bool lost = m_options.tapeLosses && outcome.ending != Ending::Won;
        if (!lost && !m_options.onFlight)
            return;
        const std::lock_guard lock(m_mutex);
        PlaytestProgress &progress = m_progress[g];
        if (lost)
            m_lostFlights.push_back({progress.profile, progress.level, index, outcome.ending,
                                     outcome.ticks, outcome.x, outcome.y, std::move(tape)});
        if (m_options.onFlight) {
            ++progress.flights;
            progress.wins += outcome.ending == Ending::Won;
            m_options.onFlight(progress);
        }
    }

private:
    const PlaytestOptions &m_options;
    std::vector<LostFlight> &m_lostFlights;
    std::vector<PlaytestProgress> m_progress;
    std::mutex m_mutex;
};

// The flights of the profiles `group` on one level whose tables are built, each profile's
// `options.flights` in a row.
std::vector<std::vector<FlightResult>> flyProfiles(const PreparedLevel &level,
                                                   const std::vector<size_t> &group,
                                                   const PlaytestOptions &options, int32_t threads,
                                                   FlightLog &log)
{
    constexpr size_t kChunk = 8;
    const auto flights = size_t(options.flights);
    std::vector<std::vector<FlightResult>> outcomes(group.size(),
                                                    std::vector<FlightResult>(flights));
    const size_t total = group.size() * flights;
    const size_t chunks = (total + kChunk - 1) / kChunk;
    forEachOnThreads(chunks, threads, options.cancel, [&](size_t c) {
        const size_t end = std::min(total, (c + 1) * kChunk);
        for (size_t i = c * kChunk; i < end && !cancelRequested(options.cancel); ++i) {
            const size_t g = i / flights;
            const auto index = int32_t(i % flights);
            Tape tape;
            FlightHooks hooks;
            if (options.tapeLosses)
                hooks.tape = &tape;
            FlightResult &outcome = outcomes[g][size_t(index)];
            outcome = playFlight(level, *options.profiles[group[g]], options.seed, index, hooks);
            log.add(g, index, outcome, std::move(tape));
        }
    });
    return outcomes;
}

// By profile in the order asked for, then level and flight: the workers find them in any order.
void sortLostFlights(std::vector<LostFlight> &lost, const std::vector<const Profile *> &profiles)
{
    const auto rank = [&](const LostFlight &f) {
        const auto p = std::find(profiles.begin(), profiles.end(), f.profile) - profiles.begin();
        return std::tuple(p, f.level, f.index);
    };
    std::sort(lost.begin(), lost.end(),
              [&](const LostFlight &a, const LostFlight &b) { return rank(a) < rank(b); });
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
            const PreparedLevel level(maps[size_t(levelNumber)], record, hands, options.cancel,
                                      threads);
            result.tableSeconds[l] += level.buildSeconds();
            std::vector<std::vector<FlightResult>> outcomes;
            if (!level.cancelled()) {
                FlightLog log(options, group, levelNumber, result.lostFlights);
                outcomes = flyProfiles(level, group, options, threads, log);
            }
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
    sortLostFlights(result.lostFlights, options.profiles);
    return result;
}

} // namespace talvo::levels
