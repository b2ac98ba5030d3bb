// SPDX-License-Identifier: GPL-3.0-or-later
// Composing a tick frame must not allocate: count every operator new around a flight's frames.
#include "model/game.h"
#include "render/scene.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(Allocation, TickFramesAllocateNothing)
{
    TileMap map;
    map.fill(kTileHaven); // nothing drains, so the flight lasts
    map[size_t(mapIndex(8, 9))] = kTileStart;
    for (int32_t r = 0; r < kRows; ++r)
        map[size_t(mapIndex(14, r))] = kTileBeacon; // every far bot a blip while on it
    Game game(CampaignRecord{6, 2, 3, 3, true});
    game.startLevelOnMap(map, 77);
    Flight flight = game.flight();
    flight.goalX = flight.goalY = -1000;
    Scene scene(SpriteSheets::embedded());
    scene.drawLevel(flight);
    flight.vessel.dx = 1;

    const long before = test::allocationCount();
    size_t reported = 0;
    for (int32_t tick = 0; tick < 400; ++tick) {
        if (flight.vessel.x > 540 || flight.vessel.x < 60)
            flight.vessel.dx = -flight.vessel.dx;
        ASSERT_EQ(flightTick(flight).outcome, Outcome::None);
        scene.composeTickFrame(flight);
        reported += scene.changedRects().size();
    }
    const long during = test::allocationCount() - before;

    EXPECT_GT(reported, 400u);
    EXPECT_EQ(during, 0);
    void *probe = ::operator new(16); // the counter is live
    EXPECT_EQ(test::allocationCount() - before, 1);
    ::operator delete(probe);
}

} // namespace
} // namespace talvo
