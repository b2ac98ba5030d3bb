// SPDX-License-Identifier: GPL-3.0-or-later
// One flight tick with 40 live bots, and one push: the model's share of the 30 ms tick.
#include "model/level.h"
#include "model/thrust.h"

#include <benchmark/benchmark.h>

namespace talvo {
namespace {

void BM_FlightTick40Bots(benchmark::State &state)
{
    TileMap map;
    map.fill(kTileHaven); // bots drain nothing on a haven, so the flight never ends
    map[size_t(mapIndex(11, 9))] = kTileStart;
    map[size_t(mapIndex(3, 3))] = kTileBeacon; // never reached; the goal tile is absent too
    Game game;
    CampaignRecord record{6, 3, 3, 3, false};
    startLevelOnMap(game, record, map, 99);
    game.iGOALX = game.iGOALY = -1000;
    game.iDX = 1;
    int32_t direction = 1;
    for (auto _ : state) {
        // Shuttle across the open haven so the vessel never leaves the grid.
        if (game.iX > 500 || game.iX < 60) {
            direction = -direction;
            game.iDX = direction;
        }
        benchmark::DoNotOptimize(flightTick(game, record));
    }
    state.counters["live_bots"] = double(game.iLASTBOT + 1);
}
BENCHMARK(BM_FlightTick40Bots);

void BM_Thrust(benchmark::State &state)
{
    int32_t dx = 0, dy = 0, fuel = 600;
    int32_t key = 37;
    for (auto _ : state) {
        prTHRUST(key, dx, dy, fuel, 1, 4);
        key = key == 40 ? 37 : key + 1;
        fuel = 600; // keep pushing
        benchmark::DoNotOptimize(dx);
        benchmark::DoNotOptimize(dy);
    }
}
BENCHMARK(BM_Thrust);

} // namespace
} // namespace talvo

BENCHMARK_MAIN();
