// SPDX-License-Identifier: GPL-3.0-or-later
// A tick frame with 40 visible bots and the vessel, composed and presented the way the flight
// screen presents it, measured in the same run as a plain memcpy of the whole 598 x 494 buffer.
// The goal: the whole tick frame within 1.5 times that memcpy.
#include "model/bots.h"
#include "model/game.h"
#include "render/scene.h"

#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace talvo {
namespace {

constexpr size_t kFramePixels = size_t(kFieldWidth) * size_t(kFieldHeight);

// 40 live bots, every one shown, half as bots and half as blips, roaming like the model's.
struct Parade
{
    Parade()
    {
        TileMap map;
        for (size_t i = 0; i < map.size(); ++i)
            map[i] = uint8_t(i * 7 % 16); // obstacles, floor and markers all over
        map[size_t(mapIndex(11, 9))] = kTileStart;
        Game game(CampaignRecord{6, 3, 3, 3, true});
        game.startLevelOnMap(map, 99);
        flight = game.flight();
        flight.lastBot = 39;
        for (int32_t k = 0; k <= flight.lastBot; ++k)
            flight.sensing[size_t(k)] = k % 2 ? Sensing::Blip : Sensing::Near;
        flight.vessel.dx = 1;
    }

    void tick()
    {
        if (flight.vessel.x > 560 || flight.vessel.x < 40)
            flight.vessel.dx = -flight.vessel.dx;
        flight.vessel.x += flight.vessel.dx;
        for (int32_t k = 0; k <= flight.lastBot; ++k) {
            Bot &b = flight.bots[size_t(k)];
            b.x += b.dx;
            b.y += b.dy;
            if (b.x <= kBotBounceLeft || b.x >= kBotBounceRight)
                b.dx = -b.dx;
            if (b.y <= kBotBounceTop || b.y >= kBotBounceBottom)
                b.dy = -b.dy;
        }
        flight.frame = flight.frame == VesselFrame::Normal ? VesselFrame::Hit : VesselFrame::Normal;
    }

    Flight flight;
};

// What the playfield paints when its whole window is uncovered: the band of the buffer.
void presentBand(QPainter &painter, const Scene &scene)
{
    painter.drawImage(toQRect(kPresentedBand), scene.buffer(), toQRect(kPresentedBand));
}

QImage screenImage()
{
    QImage screen(kFieldWidth, kFieldHeight, QImage::Format_RGB32);
    screen.fill(Qt::lightGray);
    return screen;
}

void BM_MemcpyFrame(benchmark::State &state)
{
    std::vector<uint32_t> from(kFramePixels, 0xFFE0E080u), to(kFramePixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFramePixels * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFramePixels * 4));
}
BENCHMARK(BM_MemcpyFrame);

void BM_TickFrameComposeAndPresent(benchmark::State &state)
{
    Parade parade;
    Scene scene(SpriteSheets::embedded());
    scene.drawLevel(parade.flight);
    QImage screen = screenImage();
    for (auto _ : state) {
        parade.tick();
        scene.composeTickFrame(parade.flight);
        QPainter painter(&screen);
        presentBand(painter, scene);
        painter.end();
        benchmark::ClobberMemory();
    }
    state.counters["sprites"] = double(parade.flight.lastBot + 2);
}
BENCHMARK(BM_TickFrameComposeAndPresent);

// What the flight screen does each tick: compose, then put only the changed rectangles on the
// screen (the rest of the band already shows them). The full-band present above is what an
// uncovered window costs.
void BM_TickFrameComposeAndPresentChanged(benchmark::State &state)
{
    Parade parade;
    Scene scene(SpriteSheets::embedded());
    scene.drawLevel(parade.flight);
    QImage screen = screenImage();
    for (auto _ : state) {
        parade.tick();
        scene.composeTickFrame(parade.flight);
        QPainter painter(&screen);
        for (const Rect &r : scene.changedRects())
            painter.drawImage(toQRect(r), scene.buffer(), toQRect(r));
        painter.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TickFrameComposeAndPresentChanged);

void BM_TickFrameComposeOnly(benchmark::State &state)
{
    Parade parade;
    Scene scene(SpriteSheets::embedded());
    scene.drawLevel(parade.flight);
    for (auto _ : state) {
        parade.tick();
        scene.composeTickFrame(parade.flight);
        benchmark::DoNotOptimize(scene.buffer().constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TickFrameComposeOnly);

void BM_PresentOnly(benchmark::State &state)
{
    Parade parade;
    Scene scene(SpriteSheets::embedded());
    scene.drawLevel(parade.flight);
    QImage screen = screenImage();
    for (auto _ : state) {
        QPainter painter(&screen);
        presentBand(painter, scene);
        painter.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentOnly);

} // namespace
} // namespace talvo

BENCHMARK_MAIN();
