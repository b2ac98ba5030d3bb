// SPDX-License-Identifier: GPL-3.0-or-later
#include "proofrunner.h"

#include "levelpictures/playtestpicture.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <mutex>

namespace talvo::editor {

namespace {

// Flights end a few a millisecond: the window hears of them at most this often.
constexpr auto kProgressInterval = std::chrono::milliseconds(40);

} // namespace

ProofRunner::ProofRunner(QObject *parent) : QObject(parent) {}

ProofRunner::~ProofRunner()
{
    stop();
    for (Job &job : m_checks)
        job.thread.join();
    if (m_playtest)
        m_playtest->thread.join();
}

template <typename Deliver> void ProofRunner::post(uint64_t generation, Deliver deliver)
{
    // The destructor waits for every thread, so `this` outlives whatever is still queued.
    QMetaObject::invokeMethod(
        this,
        [this, generation, deliver = std::move(deliver)] {
            if (generation == m_generation)
                deliver();
        },
        Qt::QueuedConnection);
}

void ProofRunner::stop()
{
    ++m_generation;
    m_pending.reset();
    if (m_playtest)
        m_playtest->cancel->cancel();
    reap();
}

int32_t ProofRunner::running() const
{
    const auto live = std::count_if(m_checks.begin(), m_checks.end(),
                                    [](const Job &job) { return !job.done->load(); });
    return int32_t(live) + (m_playtest && !m_playtest->done->load() ? 1 : 0);
}

void ProofRunner::reap()
{
    for (auto job = m_checks.begin(); job != m_checks.end();) {
        if (job->done->load()) {
            job->thread.join();
            job = m_checks.erase(job);
        } else {
            ++job;
        }
    }
    if (m_playtest && m_playtest->done->load()) {
        m_playtest->thread.join();
        m_playtest.reset();
    }
}

void ProofRunner::prove(const TileMap &map, int32_t slot, const Settings &settings)
{
    stop();
    const uint64_t generation = m_generation;
    m_subject = map;
    m_subjectSlot = slot;
    // The check cannot be cancelled, but it takes a small part of a second; the newest one
    // always starts at once.
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_checks.push_back(
        {std::thread([=, this] {
             CheckFindings findings = checkLevel(map, slot);
             post(generation, [this, findings = std::move(findings)] { emit checked(findings); });
             done->store(true);
             QMetaObject::invokeMethod(this, &ProofRunner::reap, Qt::QueuedConnection);
         }),
         std::make_shared<Cancellation>(), done});
    m_pending = Request{map, slot, settings, generation};
    if (!m_playtest)
        startPlaytest();
}

void ProofRunner::startPlaytest()
{
    if (!m_pending)
        return;
    const Request request = *m_pending;
    m_pending.reset();
    auto cancel = std::make_shared<Cancellation>();
    auto done = std::make_shared<std::atomic<bool>>(false);

    auto work = [=, this] {
        using Clock = std::chrono::steady_clock;
        std::mutex mutex;
        std::vector<PlayerTally> tallies;
        Clock::time_point lastPost{};
        QuickPlaytest test;
        test.map = request.map;
        test.slot = request.slot;
        test.campaignGrades = request.settings.campaignGrades;
        test.flights = request.settings.flights;
        test.seed = request.settings.seed;
        QuickPlaytestResult result = runQuickPlaytest(
            test,
            [&](size_t player, const PlayerTally &tally) {
                const std::lock_guard lock(mutex);
                if (tallies.empty())
                    tallies.assign(levels::playerProfiles().size(),
                                   PlayerTally{0, 0, tally.planned});
                tallies[player] = tally;
                const auto now = Clock::now();
                if (now - lastPost >= kProgressInterval) {
                    lastPost = now;
                    post(request.generation,
                         [this, copy = tallies] { emit playtestProgress(copy); });
                }
            },
            *cancel);
        if (!result.refused.empty()) {
            post(request.generation,
                 [this, result = std::move(result)] { emit playtestFinished(result, QImage()); });
        } else if (!result.cancelled) {
            post(request.generation,
                 [this, players = result.players] { emit playtestProgress(players); });
            const QImage heat =
                levels::heatMap(request.map, result.losses, request.slot, result.record.fuelGrade);
            post(request.generation,
                 [this, result = std::move(result), heat] { emit playtestFinished(result, heat); });
        }
        done->store(true);
        // Whatever came in meanwhile starts now that the cores are free.
        QMetaObject::invokeMethod(
            this,
            [this] {
                reap();
                if (!m_playtest)
                    startPlaytest();
            },
            Qt::QueuedConnection);
    };
    m_playtest = Job{std::thread(work), cancel, done};
}

} // namespace talvo::editor
