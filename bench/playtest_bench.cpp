// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated players: one casual flight on level 5 against the model ticks it runs, the
// tables a player steers by, and the whole campaign table of the README.
#include "levelanalysis/levelset.h"
#include "levelanalysis/playtest.h"
#include "model/game.h"
#include "model/replay.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>

namespace talvo::levels {
namespace {

const std::vector<TileMap> &levels()
{
    static const std::vector<TileMap> maps = [] {
        const LevelSet set = loadLevelSet(TALVO_LEVEL_FILE);
        if (!set.error.empty() || set.levels.size() != size_t(kLevelCount))
            throw std::runtime_error("no level file at " TALVO_LEVEL_FILE);
        return set.levels;
    }();
    return maps;
}

// CPU seconds of the whole process so far, every thread: what a build on two threads costs the
// machine, which the main thread's CPU time alone does not show.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const PreparedLevel &levelFive()
{
    static const PreparedLevel level(levels()[5], campaignRecords()[5]);
    return level;
}

// One whole flight of the casual player on level 5 with the campaign's grades, a new flight
// (new bots, new hand) each iteration. time_per_tick is the flight's cost over the ticks it ran.
void BM_CasualFlightLevel5(benchmark::State &state)
{
    const PreparedLevel &level = levelFive();
    const Profile &casual = profile("casual");
    int32_t index = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        const FlightResult r = playFlight(level, casual, 1, index++);
        ticks += r.ticks;
        benchmark::DoNotOptimize(r);
    }
    state.counters["ticks_per_flight"] = double(ticks) / double(state.iterations());
    state.counters["time_per_tick"] = benchmark::Counter(
        double(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CasualFlightLevel5)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same flights' model ticks alone: the presses the casual player made, played back
// through the model's flyFlight. The reference for the ratio above.
void BM_ModelTicksOfCasualFlightsLevel5(benchmark::State &state)
{
    const PreparedLevel &level = levelFive();
    const Profile &casual = profile("casual");
    struct Recorded
    {
        uint64_t seed;
        std::vector<KeyPress> presses;
    };
    std::vector<Recorded> flights;
    for (int32_t i = 0; i < 20; ++i) {
        Recorded r{botSeed(1, 5, i), {}};
        FlightHooks hooks;
        hooks.presses = &r.presses;
        playFlight(level, casual, 1, i, hooks);
        flights.push_back(std::move(r));
    }
    size_t i = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        const Recorded &r = flights[i++ % flights.size()];
        Game game(level.record());
        game.startLevelOnMap(level.map(), r.seed);
        const FlightRun run = flyFlight(game, r.presses, kFlightTickLimit);
        ticks += run.ticks;
        benchmark::DoNotOptimize(run);
    }
    state.counters["ticks_per_flight"] = double(ticks) / double(state.iterations());
    state.counters["time_per_tick"] = benchmark::Counter(
        double(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelTicksOfCasualFlightsLevel5)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The two above, flight by flight in turn: each casual flight, then its presses played back
// through the model alone. The ratio of the two times, taken under the same load, is the
// player's cost over the model's for the same flights.
void BM_CasualFlightOverModelLevel5(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const PreparedLevel &level = levelFive();
    const Profile &casual = profile("casual");
    int32_t index = 0;
    int64_t ticks = 0;
    Clock::duration flying{};
    Clock::duration replaying{};
    for (auto _ : state) {
        std::vector<KeyPress> presses;
        FlightHooks hooks;
        hooks.presses = &presses;
        const auto began = Clock::now();
        const FlightResult flown = playFlight(level, casual, 1, index, hooks);
        const auto flownAt = Clock::now();
        Game game(level.record());
        game.startLevelOnMap(level.map(), botSeed(1, 5, index));
        const FlightRun run = flyFlight(game, presses, kFlightTickLimit);
        replaying += Clock::now() - flownAt;
        flying += flownAt - began;
        if (run.ticks != flown.ticks)
            state.SkipWithError("the replay did not fly the same flight");
        ticks += flown.ticks;
        ++index;
    }
    const auto nsPerTick = [&](Clock::duration d) {
        return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) /
               double(std::max<int64_t>(ticks, 1));
    };
    state.counters["player_ns_per_tick"] = nsPerTick(flying);
    state.counters["model_ns_per_tick"] = nsPerTick(replaying);
    state.counters["ratio"] = nsPerTick(flying) / std::max(nsPerTick(replaying), 1e-9);
}
BENCHMARK(BM_CasualFlightOverModelLevel5)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A level's tables (each of the four hands' ladder: 18 searches) for the grades the campaign
// flies it with; the two cores share the searches.
void BM_TablesPerLevel(benchmark::State &state)
{
    const auto level = int32_t(state.range(0));
    const CampaignRecord record = campaignRecords()[size_t(level)];
    const double before = processCpuSeconds();
    for (auto _ : state) {
        const PreparedLevel built(levels()[size_t(level)], record);
        benchmark::DoNotOptimize(built.tickEnds());
    }
    state.counters["fuel_grade"] = record.fuelGrade;
    state.counters["cpu_s_both_threads"] =
        (processCpuSeconds() - before) / double(state.iterations());
}
BENCHMARK(BM_TablesPerLevel)
    ->DenseRange(0, kLastLevel)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One table alone, single-threaded: the casual hand's level as it is with room for its timing
// error, the dearest of its ladder; the starting grades and the last level's.
void BM_OneTable(benchmark::State &state)
{
    const auto level = int32_t(state.range(0));
    const auto fuelGrade = int32_t(state.range(1));
    const BotlessFlight flight(levels()[size_t(level)], level, fuelGrade);
    BotlessFlight probe = flight;
    const TickEndMap tickEnds(probe);
    const StateSpace space(PreparedLevel::kPlayerSpeedLimit);
    const PushTable pushes(flight, space);
    const Profile &casual = profile("casual");
    for (auto _ : state) {
        const GoalTable table(space, tickEnds, pushes, casual.holdTicks(), casual.timingMargin());
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_OneTable)->Args({0, 6})->Args({5, 4})->Args({9, 3})->Unit(benchmark::kMillisecond);

// How long a level's table build takes to stop once cancelled: the builds are cancelled a
// while into their searches, and the time from the cancel to the constructor's return is what
// a level editor's Cancel waits for.
void BM_CancelTablesInProgress(benchmark::State &state)
{
    const auto level = int32_t(state.range(0));
    const CampaignRecord record = campaignRecords()[size_t(level)];
    double worst = 0;
    for (auto _ : state) {
        Cancellation cancel;
        std::chrono::steady_clock::time_point cancelled;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            cancelled = std::chrono::steady_clock::now();
            cancel.cancel();
        });
        const PreparedLevel built(levels()[size_t(level)], record, {}, &cancel);
        const auto done = std::chrono::steady_clock::now();
        canceller.join();
        const double waited = std::chrono::duration<double>(done - cancelled).count();
        state.SetIterationTime(waited);
        worst = std::max(worst, waited);
        benchmark::DoNotOptimize(built.cancelled());
    }
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_CancelTablesInProgress)
    ->Arg(0)
    ->Arg(9)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The README's table: four players, ten levels with the campaign's grades, 1,000 flights each,
// on two threads.
void BM_CampaignTable(benchmark::State &state)
{
    PlaytestOptions options;
    for (int32_t level = 0; level < kLevelCount; ++level)
        options.levels.push_back(level);
    for (const Profile &p : playerProfiles())
        options.profiles.push_back(&p);
    options.flights = int32_t(state.range(0));
    options.campaign = true;
    options.threads = 2;
    for (auto _ : state) {
        const PlaytestResult result = runPlaytest(levels(), options);
        benchmark::DoNotOptimize(result);
    }
    state.counters["flights"] = double(options.flights) * kLevelCount * 4;
}
BENCHMARK(BM_CampaignTable)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace talvo::levels

BENCHMARK_MAIN();
