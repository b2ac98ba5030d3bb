// SPDX-License-Identifier: GPL-3.0-or-later
// One flight tick with 40 live bots, and one push: the model's share of the 30 ms tick.
#include "model/game.h"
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
    Game game(CampaignRecord{6, 3, 3, 3, true});
    game.startLevelOnMap(map, 99);
    Flight flight = game.flight();
    flight.goalX = flight.goalY = -1000;
    flight.vessel.dx = 1;
    int32_t direction = 1;
    for (auto _ : state) {
        // Shuttle across the open haven so the vessel never leaves the grid.
        if (flight.vessel.x > 500 || flight.vessel.x < 60) {
            direction = -direction;
            flight.vessel.dx = direction;
        }
        benchmark::DoNotOptimize(flightTick(flight));
    }
    state.counters["live_bots"] = double(flight.lastBot + 1);
}
BENCHMARK(BM_FlightTick40Bots);

void BM_Thrust(benchmark::State &state)
{
    Flight flight;
    flight.fuelGrade = 4;
    flight.fuelCost = 1;
    size_t key = 0;
    for (auto _ : state) {
        flight.fuel = 600; // keep pushing
        applyPush(flight, kDirections[key]);
        key = (key + 1) % kDirections.size();
        benchmark::DoNotOptimize(flight.vessel);
    }
}
BENCHMARK(BM_Thrust);

} // namespace
} // namespace talvo

BENCHMARK_MAIN();
