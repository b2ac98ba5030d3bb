// SPDX-License-Identifier: GPL-3.0-or-later
// A flight tick must not allocate: count every operator new around a run of ticks. Nor may a
// tape's claims make the reader allocate.
#include "model/game.h"
#include "model/tape.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(Allocation, FlightTicksAndPushesAllocateNothing)
{
    TileMap map;
    map.fill(kTileFloor);
    map[size_t(mapIndex(2, 2))] = kTileStart;
    map[size_t(mapIndex(20, 16))] = kTileGoal;
    map[size_t(mapIndex(12, 9))] = 8;
    map[size_t(mapIndex(6, 3))] = kTileBeacon;
    Game game(CampaignRecord{6, 2, 3, 3, true}); // 40 live bots, turbo
    game.startLevelOnMap(map, 123);

    const long before = test::allocationCount();
    int32_t ticks = 0;
    for (; ticks < 5000; ++ticks) {
        game.push(kDirections[size_t(ticks % 4)]);
        if (game.tick().outcome != Outcome::None)
            break;
    }
    const long during = test::allocationCount() - before;

    EXPECT_GT(ticks, 50);
    EXPECT_EQ(during, 0);
    // The counter is live: an allocation here is seen.
    void *probe = ::operator new(16);
    EXPECT_EQ(test::allocationCount() - before, 1);
    ::operator delete(probe);
}

// A tape that says it holds the most presses a tape may and then ends: the reader makes no room
// for them in advance, so what a file claims costs nothing until its lines are there.
TEST(Allocation, ATapesCountOfPressesReservesNothing)
{
    std::string text = writeTape(Tape{});
    const std::string empty = "presses 0\n";
    text.replace(text.find(empty), empty.size(), "presses 600000\npress 0 up\n");

    const long long before = test::allocatedBytes();
    const TapeReading reading = readTape(text);
    const long long during = test::allocatedBytes() - before;

    EXPECT_EQ(reading.error, "line 28: 600000 presses announced, 1 found");
    EXPECT_LT(during, 16 * 1024) << "600000 presses would take 4.8 MB";
}

} // namespace
} // namespace talvo
