// SPDX-License-Identifier: GPL-3.0-or-later
// The real screens flown for a long time, headless: an autopilot replays the level tool's routes
// through the flight screen's key handler and timer, across all ten levels and round again after
// the game is completed, and every third flight leaves its route and pushes into a wall until the
// level is lost. Along the way the gauges must show the model's state and the window the composed
// frame; nothing may leak (LeakSanitizer checks at exit), and the memory must stop growing after
// the first level.
//
// TALVO_SOAK_TICKS sets the length (100000 unless set; `make test` runs a shorter flight).
#include "levelanalysis/levelset.h"
#include "levelanalysis/search.h"
#include "model/levelparams.h"
#include "model/thrust.h"
#include "support/processmemory.h"
#include "ui/harness.h"
#include "ui/keys.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
// Freed blocks wait in AddressSanitizer's quarantine (256 MB unless told) before they are reused,
// which would look like growth. A small quarantine still catches a use right after a free.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=8";
}
#endif

namespace talvo::test {
namespace {

constexpr int64_t kFullSoakTicks = 100000;

int64_t soakTicks()
{
    const QByteArray value = qgetenv("TALVO_SOAK_TICKS");
    bool ok = false;
    const qlonglong ticks = value.toLongLong(&ok);
    return ok && ticks > 0 ? ticks : kFullSoakTicks;
}

struct Memory
{
    long rssKb = 0;
    long hwmKb = 0;
    long heapKb = -1; // the allocator's live bytes, where the allocator tells
};

Memory memoryNow()
{
    const test::ProcessMemory process = test::processMemory();
    Memory memory;
    memory.rssKb = process.residentKb;
    memory.hwmKb = process.peakKb;
#if defined(__SANITIZE_ADDRESS__)
    memory.heapKb = long(__sanitizer_get_current_allocated_bytes() / 1024);
#endif
    return memory;
}

enum class Ending { Lost, Won, Completed };

class Soak : public Screens
{
protected:
    void SetUp() override
    {
        Screens::SetUp();
        const levels::LevelSet set = levels::loadLevelSet(TALVO_LEVEL_FILE);
        ASSERT_TRUE(set.error.empty()) << set.error;
        ASSERT_EQ(set.levels.size(), size_t(kLevelCount));
        for (int32_t level = 0; level < kLevelCount; ++level) {
            auto route = levels::solveLevel(set.levels[size_t(level)], level, kSupplyGradeStart);
            ASSERT_TRUE(route) << "no route through level " << level;
            routes.push_back(std::move(*route));
        }
        flightScreen->setLevelFile(QStringLiteral(TALVO_LEVEL_FILE));
        // Reproducible bots: each level start takes the next seed.
        flightScreen->setSeedSource([this] { return ++seed; });
    }

    // What the gauges show against the model, after a tick; empty when they agree.
    std::string gaugeMismatch()
    {
        const Flight &flight = program->game().flight();
        std::ostringstream out;
        if (flightUi().shieldGauge->progress() != flight.shield)
            out << "shield gauge " << flightUi().shieldGauge->progress() << ", shield "
                << flight.shield;
        if (flightUi().shieldGauge->foreColor() != gaugeColor(flight.shield))
            out << "shield gauge colour " << flightUi().shieldGauge->foreColor() << " with shield "
                << flight.shield;
        if (flightUi().fuelGauge->progress() != flight.fuel)
            out << "fuel gauge " << flightUi().fuelGauge->progress() << ", fuel " << flight.fuel;
        if (flightUi().fuelGauge->foreColor() != gaugeColor(flight.fuel))
            out << "fuel gauge colour " << flightUi().fuelGauge->foreColor() << " with fuel "
                << flight.fuel;
        return out.str();
    }

    // The pixels the window really holds, after every incremental repaint so far, against the
    // composed frame; the number of band pixels that differ.
    int screenMismatch()
    {
        const QImage shown = flightWindowPixels();
        const QImage &frame = flightScreen->scene().buffer();
        const QPoint origin = flightUi().playfield->mapTo(flightScreen, QPoint(0, 0));
        int differing = 0;
        for (int y = kPresentedTop; y < kFieldHeight; ++y)
            for (int x = 0; x < kFieldWidth; ++x)
                differing += (shown.pixel(origin.x() + x, origin.y() + y) | 0xFF000000u) !=
                             (frame.pixel(x, y) | 0xFF000000u);
        return differing;
    }

    std::vector<levels::Route> routes;
    uint64_t seed = 0;
};

TEST_F(Soak, FliesEveryLevelWithoutLeakOrGrowth)
{
    const int64_t target = soakTicks();
    int64_t ticks = 0;
    int flights = 0;
    int crashFlights = 0;
    int screenChecks = 0;
    std::array<int, kLevelCount> won{};
    std::array<int, kLevelCount> lost{};
    std::vector<Memory> atLevelStart;
    bool completed = false;

    while (ticks < target) {
        ++flights;
        if (completed) {
            dialogs.answers.push_back(true); // Restart: begin at level 0
            ASSERT_NO_FATAL_FAILURE(startFlight(briefingUi().restartButton));
        } else {
            ASSERT_NO_FATAL_FAILURE(startFlight(briefingUi().continueButton));
        }
        ASSERT_EQ(flightScreen->levelReady(), 1);
        atLevelStart.push_back(memoryNow());
        const int32_t level = program->game().flight().level;
        const levels::Route &route = routes[size_t(level)];
        const bool crash = flights % 3 == 0;
        crashFlights += crash;
        const int32_t leaveAt = crash ? route.ticks / 2 : INT32_MAX;
        const size_t boxes = dialogs.calls.size();

        size_t next = 0;
        for (int32_t t = 0; flightScreen->isVisible(); ++t) {
            if (t < leaveAt) {
                for (; next < route.presses.size() && route.presses[next].tick == t; ++next)
                    press(Qt::Key(qtKeyForRecorded(route.presses[next].keyCode)));
            } else {
                press(Qt::Key_Up); // into whatever lies above, and again once stopped
            }
            ASSERT_TRUE(flightScreen->tickTimer().fire());
            ++ticks;
            QCoreApplication::processEvents(); // the repaints a running message loop serves
            ASSERT_EQ(gaugeMismatch(), "") << "level " << level << ", tick " << t;
            if (ticks % 997 == 0 && flightScreen->isVisible()) {
                ASSERT_EQ(screenMismatch(), 0) << "level " << level << ", tick " << t;
                ++screenChecks;
            }
            ASSERT_LT(t, route.ticks + 2000) << "level " << level << " never ends";
        }

        ASSERT_EQ(dialogs.calls.size(), boxes + 1) << "one box per level end";
        const QString text = dialogs.calls.back().text;
        const QString number = QString::number(level);
        Ending ending;
        if (text == QStringLiteral("level ") + number + QStringLiteral(" failed."))
            ending = Ending::Lost;
        else if (text == QStringLiteral("level ") + number + QStringLiteral(" completed."))
            ending = Ending::Won;
        else if (text == QStringLiteral("Well done! You have completed the game!"))
            ending = Ending::Completed;
        else
            FAIL() << "unexpected box: " << text.toStdString();
        if (crash) {
            EXPECT_EQ(ending, Ending::Lost) << "flight " << flights << " left its route on level "
                                            << level << " and still got away";
        }
        (ending == Ending::Lost ? lost : won)[size_t(level)]++;
        completed = ending == Ending::Completed;
        ASSERT_TRUE(briefingScreen->isVisible());
    }

    std::printf("soak: %lld ticks, %d flights (%d left their route), %d screen checks\n",
                static_cast<long long>(ticks), flights, crashFlights, screenChecks);
    for (int32_t level = 0; level < kLevelCount; ++level)
        std::printf("soak: level %d won %d, lost %d\n", level, won[size_t(level)],
                    lost[size_t(level)]);
    for (size_t i = 0; i < atLevelStart.size(); ++i)
        if (i < 12 || i + 3 >= atLevelStart.size() || i % 10 == 0)
            std::printf("soak: level start %zu: VmRSS %ld kB, VmHWM %ld kB, heap %ld kB\n", i + 1,
                        atLevelStart[i].rssKb, atLevelStart[i].hwmKb, atLevelStart[i].heapKb);

    for (int32_t level = 0; level < kLevelCount; ++level)
        EXPECT_GT(won[size_t(level)], 0) << "level " << level << " was never won";
    EXPECT_GT(screenChecks, 0);

    // After the first level nothing may grow. Measured over 100 000 ticks (102 level starts): in
    // a Release build the resident size does not change by a single page from the second level
    // start to the last (61464 kB). Under AddressSanitizer it creeps up by about 24 MB while the
    // live heap stays within 160 kB of the second level start (most of it once, at the first
    // Restart, and 7 kB in the second half, the boxes this test records): freed blocks wait in
    // the quarantine and every new allocation stack is stored. So the live heap may grow by
    // 512 kB, and by 64 kB in the second half (50 000 ticks), which a leak of 1.3 kB per flight
    // or 2 bytes per tick exceeds; the resident size by 1 MB, or 32 MB with the sanitizer.
    ASSERT_GE(atLevelStart.size(), 4u);
    const Memory &second = atLevelStart[1];
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kRssGrowthKb = 32 * 1024;
    const Memory &middle = atLevelStart[atLevelStart.size() / 2];
    for (size_t i = 2; i < atLevelStart.size(); ++i)
        ASSERT_LE(atLevelStart[i].heapKb, second.heapKb + 512) << "level start " << i + 1;
    EXPECT_LE(atLevelStart.back().heapKb, middle.heapKb + 64)
        << "the live heap grows in the second half";
#else
    constexpr long kRssGrowthKb = 1024;
#endif
    for (size_t i = 2; i < atLevelStart.size(); ++i)
        ASSERT_LE(atLevelStart[i].rssKb, second.rssKb + kRssGrowthKb) << "level start " << i + 1;
}

} // namespace
} // namespace talvo::test
