// Composing a tick frame must not allocate: count every operator new around a flight's frames.
#include "model/replay.h"
#include "render/scene.h"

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

TEST(Allocation, TickFramesAllocateNothing)
{
    TileMap map;
    map.fill(kTileHaven); // nothing drains, so the flight lasts
    map[size_t(mapIndex(8, 9))] = kTileStart;
    for (int32_t r = 0; r < kRows; ++r)
        map[size_t(mapIndex(14, r))] = kTileBeacon; // every far bot a blip while on it
    Game game;
    CampaignRecord record{6, 2, 3, 3, false};
    startLevel(game, record, map, 77);
    game.iGOALX = game.iGOALY = -1000;
    Scene scene(SpriteSheets::embedded());
    scene.startLevel(game);
    game.iDX = 1;

    const long before = g_allocations.load();
    size_t reported = 0;
    for (int32_t tick = 0; tick < 400; ++tick) {
        if (game.iX > 540 || game.iX < 60)
            game.iDX = -game.iDX;
        ASSERT_EQ(flightTick(game, record).outcome, Outcome::None);
        scene.composeTickFrame(game);
        reported += scene.changedRects().size();
    }
    const long during = g_allocations.load() - before;

    EXPECT_GT(reported, 400u);
    EXPECT_EQ(during, 0);
    void *probe = ::operator new(16); // the counter is live
    EXPECT_EQ(g_allocations.load() - before, 1);
    ::operator delete(probe);
}

} // namespace
} // namespace talvo
