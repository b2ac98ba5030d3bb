// SPDX-License-Identifier: GPL-3.0-or-later
// The level editor's live proof on level 9 of the shipped set: the check and route alone, and the
// real window after scripted edits, timed from each edit to the route shown, to the first
// playtest figures and to all four players' flights, with the event loop's lag meanwhile; the
// whole set's playtest beside the level tool's; and how soon Watch shows a lost flight.
#include "editor/analysis.h"
#include "editor/editordialogs.h"
#include "editor/editorwindow.h"
#include "editor/proofrunner.h"
#include "levelanalysis/playtest.h"
#include "levelanalysis/profiles.h"
#include "levelpictures/picture.h"
#include "model/tiles.h"
#include "support/processmemory.h"
#include "ui/flightscreen.h"
#include "ui_editorwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace talvo::editor {
namespace {

constexpr int32_t kLevel = 9;

void BM_CheckAndRouteLevel9(benchmark::State &state)
{
    const OpenedSet set = readLevelSetFile(QStringLiteral(TALVO_LEVEL_FILE));
    if (set.levels.empty())
        throw std::runtime_error("no level file at " TALVO_LEVEL_FILE);
    for (auto _ : state) {
        const CheckFindings findings = checkLevel(set.levels[kLevel], kLevel);
        if (!findings.route)
            state.SkipWithError("level 9 has no route");
        benchmark::DoNotOptimize(findings);
    }
}
BENCHMARK(BM_CheckAndRouteLevel9)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A tile painted under the pointer: the level's picture drawn afresh, as each step of a drag once
// did, beside the canvas that draws only the tiles that changed.
TileMap shippedLevel9()
{
    const OpenedSet set = readLevelSetFile(QStringLiteral(TALVO_LEVEL_FILE));
    if (set.levels.empty())
        throw std::runtime_error("no level file at " TALVO_LEVEL_FILE);
    return set.levels[kLevel];
}

// Toggles one tile of row 5 between two looks, a different tile each time.
void paintNextTile(TileMap &map, int32_t step)
{
    uint8_t &tile = map[size_t(mapIndex(1 + step % 21, 5))];
    tile = tile == kTileGreyFloor ? kTileFloor : kTileGreyFloor;
}

void BM_LevelPictureFresh(benchmark::State &state)
{
    TileMap map = shippedLevel9();
    int32_t step = 0;
    for (auto _ : state) {
        paintNextTile(map, step++);
        benchmark::DoNotOptimize(levels::levelPicture(map, kLevel));
    }
}
BENCHMARK(BM_LevelPictureFresh)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_LevelCanvasOneTile(benchmark::State &state)
{
    TileMap map = shippedLevel9();
    levels::LevelCanvas canvas;
    int32_t step = 0;
    for (auto _ : state) {
        paintNextTile(map, step++);
        benchmark::DoNotOptimize(canvas.picture(map, kLevel));
    }
}
BENCHMARK(BM_LevelCanvasOneTile)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// The window on screen with the build's level set open.
void openShippedSet(EditorWindow &window)
{
    if (!window.openFile(QStringLiteral(TALVO_LEVEL_FILE)))
        throw std::runtime_error("no level file at " TALVO_LEVEL_FILE);
    window.show();
}

// The event loop's lag while something runs: how late a 5 ms timer fires, in milliseconds.
class LagMeter
{
public:
    LagMeter()
    {
        m_clock.start();
        m_beat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_beat, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last)
                m_lags.push_back(std::max(0.0, double(now - m_last) / 1e6 - 5.0));
            m_last = now;
        });
        m_beat.start(5);
    }
    double p99() const { return percentile(m_lags, 0.99); }
    double max() const { return percentile(m_lags, 1.0); }
    size_t samples() const { return m_lags.size(); }

private:
    QElapsedTimer m_clock;
    QTimer m_beat;
    qint64 m_last = 0;
    std::vector<double> m_lags;
};

// The first open floor tile of level 9, column by column.
Spot openFloorTile(const EditorWindow &window)
{
    for (int32_t c = 1; c < kColumns - 1; ++c) {
        for (int32_t r = 2; r < kRows - 1; ++r) {
            if (window.document().tile(kLevel, {c, r}) == kTileFloor)
                return Spot{c, r};
        }
    }
    throw std::runtime_error("level 9 has no open floor");
}

// One run: `edits` scripted edits on level 9, each waited out until its playtest is done (or
// 60 s), after a burst of quick edits that each cancel the one before. Milliseconds throughout.
void BM_EditorProofAfterEdits(benchmark::State &state)
{
    EditorDialogs dialogs;
    EditorWindow window(dialogs);
    openShippedSet(window);
    window.selectLevel(kLevel);

    // A free tile of the level to toggle between open floor and grey floor, both free: the level
    // and its route stay the same, so each edit asks for the same work.
    const Spot spot = openFloorTile(window);

    QElapsedTimer clock;
    clock.start();
    std::optional<LagMeter> lag;
    qint64 editAt = 0;
    std::optional<double> routeShown;
    std::optional<double> firstFigures;
    std::optional<double> allFlights;
    const auto since = [&] {
        return double(clock.nsecsElapsed() - editAt) / 1e6;
    };
    QEventLoop loop;
    ProofRunner &proof = window.proof();
    QObject::connect(&proof, &ProofRunner::checked, [&] { routeShown = since(); });
    QObject::connect(
        &proof, &ProofRunner::playtestProgress, [&](const std::vector<PlayerTally> &players) {
            const bool someFlown = std::any_of(players.begin(), players.end(),
                                               [](const PlayerTally &p) { return p.flights > 0; });
            if (someFlown && !firstFigures)
                firstFigures = since();
        });
    QObject::connect(&proof, &ProofRunner::playtestFinished, [&] {
        allFlights = since();
        loop.quit();
    });

    const int32_t edits = int32_t(state.range(0));
    std::vector<double> route, first, all;
    uint8_t code = kTileFloor;
    auto edit = [&] {
        code = code == kTileFloor ? kTileGreyFloor : kTileFloor;
        window.ui().codeSpin->setValue(code);
        window.ui().codeButton->click();
        window.paintStroke({spot});
        editAt = clock.nsecsElapsed();
        routeShown.reset();
        firstFigures.reset();
        allFlights.reset();
    };
    for (auto _ : state) {
        lag.emplace();
        // A burst: five edits 100 ms apart, each cancelling the playtest of the one before.
        for (int32_t i = 0; i < 5; ++i) {
            edit();
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        for (int32_t i = 0; i < edits; ++i) {
            edit();
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
            route.push_back(routeShown.value_or(-1));
            first.push_back(firstFigures.value_or(-1));
            all.push_back(allFlights.value_or(-1));
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    // What an idle editor holds 5 s after its last proof ended.
    const long residentAtEnd = test::processMemory().residentKb;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    const test::ProcessMemory idle = test::processMemory();
    state.counters["peak_mb"] = double(idle.peakKb) / 1024;
    state.counters["rss_at_end_mb"] = double(residentAtEnd) / 1024;
    state.counters["rss_5s_after_mb"] = double(idle.residentKb) / 1024;
    state.counters["lag_p99_ms"] = lag->p99();
    state.counters["lag_max_ms"] = lag->max();
    state.counters["lag_samples"] = double(lag->samples());
    state.counters["route_shown_ms_median"] = percentile(route, 0.5);
    state.counters["route_shown_ms_max"] = percentile(route, 1.0);
    state.counters["first_figures_ms_median"] = percentile(first, 0.5);
    state.counters["first_figures_ms_max"] = percentile(first, 1.0);
    state.counters["all_flights_ms_median"] = percentile(all, 0.5);
    state.counters["all_flights_ms_max"] = percentile(all, 1.0);
}
BENCHMARK(BM_EditorProofAfterEdits)
    ->Arg(3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Runs the event loop, idle between events as a window's is, until `done` or `limitMs`.
void waitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || clock.elapsed() >= limitMs)
            loop.quit();
    });
    poll.start(5);
    if (!done())
        loop.exec();
}

// The whole shipped set at 200 flights a level and player, campaign grades: through the editor's
// Playtest the Whole Set, with the window's event loop running, and then the same playtest as the
// level tool runs it (every level in one runPlaytest), in the same run. Seconds; the ratio of the
// two is the editor's cost over the tool's.
void BM_EditorWholeSetPlaytest(benchmark::State &state)
{
    EditorDialogs dialogs;
    EditorWindow window(dialogs);
    openShippedSet(window);
    window.ui().flightsSpin->setValue(200);
    emit window.ui().flightsSpin->editingFinished();
    ProofRunner &proof = window.proof();
    waitFor([&] { return proof.running() == 0; }, 120000);

    double editorSeconds = 0;
    double toolSeconds = 0;
    double perLevelSeconds = 0;
    double lagP99 = 0;
    double lagMax = 0;
    for (auto _ : state) {
        {
            const LagMeter lag;
            QElapsedTimer clock;
            clock.start();
            window.ui().actionPlaytestSet->trigger();
            waitFor([&] { return !proof.playtestingSet() && proof.running() == 0; }, 300000);
            editorSeconds = double(clock.nsecsElapsed()) / 1e9;
            lagP99 = lag.p99();
            lagMax = lag.max();
        }
        levels::PlaytestOptions options;
        for (int32_t level = 0; level < kLevelCount; ++level)
            options.levels.push_back(level);
        for (const levels::Profile &player : levels::playerProfiles())
            options.profiles.push_back(&player);
        options.flights = 200;
        options.campaign = true;
        options.seed = 1;
        QElapsedTimer clock;
        clock.start();
        const levels::PlaytestResult tool =
            levels::runPlaytest(window.document().levels(), options);
        toolSeconds = double(clock.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(tool);
        clock.restart();
        for (int32_t level = 0; level < kLevelCount; ++level) {
            options.levels = {level};
            benchmark::DoNotOptimize(levels::runPlaytest(window.document().levels(), options));
        }
        perLevelSeconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(editorSeconds);
    }
    state.counters["editor_s"] = editorSeconds;
    state.counters["tool_s"] = toolSeconds;
    state.counters["editor_over_tool"] = editorSeconds / toolSeconds;
    state.counters["tool_level_by_level_s"] = perLevelSeconds;
    state.counters["lag_p99_ms"] = lagP99;
    state.counters["lag_max_ms"] = lagMax;
}
BENCHMARK(BM_EditorWholeSetPlaytest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// From a click on Watch to the lost flight's level on screen, and to its first tick: the first
// watch builds the flight screen, the later ones reuse it. Milliseconds.
void BM_EditorWatchStarts(benchmark::State &state)
{
    EditorDialogs dialogs;
    EditorWindow window(dialogs);
    openShippedSet(window);
    window.selectLevel(kLevel);
    waitFor([&] { return window.proof().running() == 0; }, 120000);
    if (window.ui().lossList->count() == 0)
        throw std::runtime_error("no flight was lost on level 9");
    window.ui().lossList->setCurrentRow(0);

    std::vector<double> shown, firstTick;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window.ui().watchButton->click();
        FlightScreen *screen = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->windowTitle().startsWith(QStringLiteral("Talvo - level")))
                screen = qobject_cast<FlightScreen *>(top);
        }
        if (!screen)
            throw std::runtime_error("no flight screen after Watch");
        shown.push_back(double(clock.nsecsElapsed()) / 1e6);
        waitFor([&] { return screen->ticksFlown() > 0; }, 5000);
        firstTick.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(screen, &escape);
        waitFor([&] { return window.isEnabled(); }, 5000);
    }
    state.counters["first_shown_ms"] = shown.front();
    state.counters["first_tick_first_ms"] = firstTick.front();
    state.counters["shown_ms_max"] = percentile(shown, 1.0);
    state.counters["first_tick_ms_max"] = percentile(firstTick, 1.0);
}
BENCHMARK(BM_EditorWatchStarts)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace talvo::editor

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
