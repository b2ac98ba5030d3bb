// A flight tick must not allocate: count every operator new around a run of ticks.
#include "model/replay.h"
#include "model/thrust.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

// The replacements pair malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(std::size_t size)
{
    ++g_allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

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
    Game game;
    CampaignRecord record{6, 2, 3, 3, false}; // 40 live bots, turbo
    startLevel(game, record, map, 123);

    const long before = g_allocations.load();
    int32_t ticks = 0;
    for (; ticks < 5000; ++ticks) {
        prTHRUST(37 + ticks % 4, game.iDX, game.iDY, game.iFUEL, game.iFUELCOST, game.iFUELGRADE);
        if (flightTick(game, record).outcome != Outcome::None)
            break;
    }
    const long during = g_allocations.load() - before;

    EXPECT_GT(ticks, 50);
    EXPECT_EQ(during, 0);
    // The counter is live: an allocation here is seen.
    void *probe = ::operator new(16);
    EXPECT_EQ(g_allocations.load() - before, 1);
    ::operator delete(probe);
}

} // namespace
} // namespace talvo
