// SPDX-License-Identifier: GPL-3.0-or-later
// talvo-probe: the program as the game builds it, flown on a real display with
// the real timer and the real message boxes, and measured from outside the game's code: an event
// filter stamps each tick as the timer delivers it, and a slot after the tick stamps its end.
// An autopilot presses the level tool's routes at their ticks, answers every box and presses
// Continue, so the flight goes from level to level for as long as asked.
//
// usage: talvo-probe flight [SECONDS] [LEVEL_FILE]    tick timing, CPU, level starts, VmHWM
//        talvo-probe startup [RUNS]                    exec to the briefing screen painted
//
// Run it under a display (bench/measure-flight.sh starts Xvfb) from the directory that holds
// talvo.dat, as the game itself is run.
#include "app/program.h"
#include "levelanalysis/levelset.h"
#include "levelanalysis/search.h"
#include "model/levelfile.h"
#include "model/levelparams.h"
#include "model/thrust.h"
#include "ui/keys.h"
#include "ui_briefingscreen.h"
#include "ui_flightscreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <numeric>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace talvo {
namespace {

int64_t nowNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long statusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p / 100.0 * double(values.size())));
    return values[at];
}

class Autopilot : public QObject
{
public:
    Autopilot(Program &program, std::vector<levels::Route> routes, double seconds)
        : m_program(program), m_routes(std::move(routes)), m_seconds(seconds)
    {
        // Connected after the form's own handler, so it runs when the tick is done. A tick that
        // ends the level returns only when its box is closed, and is left out.
        connect(&m_program.flightScreen().tickTimer(), &Timer::timeout, this, [this] {
            if (m_stamped && m_program.flightScreen().isVisible())
                m_ticks.back().end = nowNs();
            m_stamped = false;
        });
        // One filter for the whole application: it sees the timer's events before the form does,
        // the playfield's paints, and each box as it is shown, to answer it from the box's own
        // loop (polling for boxes would wake the process on its own and count against the game).
        qApp->installEventFilter(this);
    }

    void start()
    {
        m_startNs = nowNs();
        m_startCpu = cpuSeconds();
        QTimer::singleShot(200, this, &Autopilot::continueFlight);
        QTimer::singleShot(int(m_seconds * 1000), this, &Autopilot::finish);
    }

    void report() const
    {
        const double wall = double(m_endNs - m_startNs) / 1e9;
        std::vector<double> intervals;
        std::vector<double> first, last;
        for (size_t i = 1; i < m_ticks.size(); ++i) {
            if (m_ticks[i].flight != m_ticks[i - 1].flight)
                continue;
            const double ms = double(m_ticks[i].at - m_ticks[i - 1].at) / 1e6;
            intervals.push_back(ms);
            const double since = double(m_ticks[i].at - m_startNs) / 1e9;
            if (since < 10)
                first.push_back(ms);
            if (since > wall - 10)
                last.push_back(ms);
        }
        std::vector<double> handler;
        for (const Tick &tick : m_ticks)
            if (tick.end > 0)
                handler.push_back(double(tick.end - tick.at) / 1e6);
        const double mean = intervals.empty()
                                ? 0
                                : std::accumulate(intervals.begin(), intervals.end(), 0.0) /
                                      double(intervals.size());
        std::printf("flight: %.1f s, %zu ticks in %d flights (%d won, %d lost, %d completed)\n",
                    wall, m_ticks.size(), m_flight, m_won, m_lost, m_completed);
        std::printf("interval: median %.3f ms, p1 %.3f ms, p99 %.3f ms, max %.3f ms, mean %.4f ms "
                    "(budget 30 ms)\n",
                    percentile(intervals, 50), percentile(intervals, 1), percentile(intervals, 99),
                    percentile(intervals, 100), mean);
        std::printf("drift: median of the first 10 s %.3f ms, of the last 10 s %.3f ms; mean "
                    "interval %+.4f ms against 30 ms, %+.1f ms over a minute\n",
                    percentile(first, 50), percentile(last, 50), mean - kTickMs,
                    (mean - kTickMs) * 2000);
        std::printf("tick handler: median %.3f ms, p99 %.3f ms, max %.3f ms (%.2f%% of 30 ms)\n",
                    percentile(handler, 50), percentile(handler, 99), percentile(handler, 100),
                    percentile(handler, 50) / kTickMs * 100);
        std::printf("cpu: %.3f s over %.1f s, %.2f%% of one core\n", m_cpu, wall,
                    m_cpu / wall * 100);
        std::printf("continue to first frame: median %.1f ms, max %.1f ms over %zu level starts\n",
                    percentile(m_levelStarts, 50), percentile(m_levelStarts, 100),
                    m_levelStarts.size());
        std::printf("memory: VmHWM %ld kB, VmRSS %ld kB\n", statusKb("VmHWM"), statusKb("VmRSS"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox *>(watched)) {
            QTimer::singleShot(0, this,
                               [this, watched] { answer(static_cast<QMessageBox *>(watched)); });
        } else if (watched == &m_program.flightScreen().tickTimer() &&
                   event->type() == QEvent::Timer && m_program.flightScreen().levelReady() &&
                   m_program.flightScreen().isVisible()) {
            m_ticks.push_back({nowNs(), 0, m_flight});
            m_stamped = true;
            pressRouteKeys();
            ++m_tick;
        } else if (watched == m_program.flightScreen().ui().playfield &&
                   event->type() == QEvent::Paint && m_continuedAt > 0 &&
                   m_program.flightScreen().levelReady()) {
            m_levelStarts.push_back(double(nowNs() - m_continuedAt) / 1e6);
            m_continuedAt = 0;
        }
        return false;
    }

private:
    struct Tick
    {
        int64_t at;
        int64_t end;
        int flight;
    };

    void pressRouteKeys()
    {
        const int32_t level = m_program.game().flight().level;
        const levels::Route &route = m_routes[size_t(std::clamp(level, 0, kLastLevel))];
        for (; m_next < route.presses.size() && route.presses[m_next].tick == m_tick; ++m_next) {
            QKeyEvent down(QEvent::KeyPress,
                           Qt::Key(qtKeyForRecorded(route.presses[m_next].keyCode)),
                           Qt::NoModifier);
            QCoreApplication::sendEvent(&m_program.flightScreen(), &down);
            QKeyEvent up(QEvent::KeyRelease,
                         Qt::Key(qtKeyForRecorded(route.presses[m_next].keyCode)), Qt::NoModifier);
            QCoreApplication::sendEvent(&m_program.flightScreen(), &up);
        }
    }

    void answer(QMessageBox *box)
    {
        const QString text = box->text();
        if (text.endsWith(QStringLiteral(" failed.")))
            ++m_lost;
        else if (text.endsWith(QStringLiteral(" completed.")))
            ++m_won;
        else if (text.startsWith(QStringLiteral("Well done")))
            ++m_completed;
        // Yes to Restart, OK to everything else.
        if (QAbstractButton *yes = box->button(QMessageBox::Yes))
            yes->click();
        else if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        QTimer::singleShot(50, this, &Autopilot::continueFlight);
    }

    void continueFlight()
    {
        if (m_endNs > 0 || !m_program.briefingScreen().isVisible() ||
            m_program.flightScreen().isVisible())
            return;
        ++m_flight;
        m_tick = 0;
        m_next = 0;
        m_continuedAt = nowNs();
        // After the game is completed, Restart (its question is answered Yes) begins again.
        if (m_completedSeen != m_completed) {
            m_completedSeen = m_completed;
            m_program.briefingScreen().ui().restartButton->click();
        } else {
            m_program.briefingScreen().ui().continueButton->click();
        }
    }

    void finish()
    {
        if (m_endNs > 0)
            return;
        m_endNs = nowNs();
        m_cpu = cpuSeconds() - m_startCpu;
        QApplication::quit();
    }

    Program &m_program;
    std::vector<levels::Route> m_routes;
    double m_seconds;
    std::vector<Tick> m_ticks;
    bool m_stamped = false;
    std::vector<double> m_levelStarts;
    int64_t m_startNs = 0;
    int64_t m_endNs = 0;
    int64_t m_continuedAt = 0;
    double m_startCpu = 0;
    double m_cpu = 0;
    int m_flight = 0;
    int32_t m_tick = 0;
    size_t m_next = 0;
    int m_won = 0;
    int m_lost = 0;
    int m_completed = 0;
    int m_completedSeen = 0;
};

int flight(int argc, char **argv, double seconds, const std::string &levelFile)
{
    const levels::LevelSet set = levels::loadLevelSet(levelFile);
    if (!set.error.empty() || set.levels.size() != size_t(kLevelCount)) {
        std::fprintf(stderr, "talvo-probe: %s\n", set.error.c_str());
        return 1;
    }
    std::vector<levels::Route> routes;
    for (int32_t level = 0; level < kLevelCount; ++level) {
        auto route = levels::solveLevel(set.levels[size_t(level)], level, kSupplyGradeStart);
        if (!route) {
            std::fprintf(stderr, "talvo-probe: no route through level %d\n", level);
            return 1;
        }
        routes.push_back(std::move(*route));
    }

    GameApplication application(argc, argv);
    Program program;
    Autopilot pilot(program, std::move(routes), seconds);
    program.start();
    pilot.start();
    QApplication::exec();
    pilot.report();
    return 0;
}

// The child of a start-up run: from the parent's clock reading before exec to the end of the
// briefing screen's first paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(int64_t execAt) : m_execAt(execAt) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, [this] {
                std::printf("%.3f\n", double(nowNs() - m_execAt) / 1e6);
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return false;
    }

private:
    int64_t m_execAt;
    bool m_done = false;
};

int startupChild(int argc, char **argv, int64_t execAt)
{
    GameApplication application(argc, argv);
    Program program;
    FirstPaint first(execAt);
    program.briefingScreen().installEventFilter(&first);
    program.start();
    return QApplication::exec();
}

int startup(const char *self, int runs)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return 1;
        const std::string execAt = std::to_string(nowNs());
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(pipeFds[1], 1);
            ::execl(self, self, "startup-child", execAt.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        char buffer[64] = {};
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer - 1);
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (got <= 0)
            return 1;
        times.push_back(std::atof(buffer));
    }
    std::printf("startup: exec to the briefing screen painted: median %.1f ms, min %.1f ms, max "
                "%.1f ms over %d runs\n",
                percentile(times, 50), percentile(times, 0), percentile(times, 100), runs);
    return 0;
}

} // namespace
} // namespace talvo

int main(int argc, char **argv)
{
    using namespace talvo;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "flight") {
        const double seconds = argc > 2 ? std::atof(argv[2]) : 60;
        return flight(argc, argv, seconds, argc > 3 ? argv[3] : kLevelFileName);
    }
    if (mode == "startup")
        return startup("/proc/self/exe", argc > 2 ? std::atoi(argv[2]) : 10);
    if (mode == "startup-child" && argc > 2)
        return startupChild(argc, argv, std::atoll(argv[2]));
    std::fprintf(stderr, "usage: talvo-probe flight [SECONDS] [LEVEL_FILE]\n"
                         "       talvo-probe startup [RUNS]\n");
    return 2;
}
