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

// Counts a thread into its work for as long as it lives, keeping the most seen at once.
class LiveCount
{
public:
    // Raises the peak without a lock. When another thread changes `peak` first, the failed
    // exchange loads the new value into `seen`, and the loop ends once that is no longer below
    // `now`. With 2 live and a peak of 1, it stores 2.
    LiveCount(std::atomic<int32_t> &live, std::atomic<int32_t> &peak) : m_live(live)
    {
        const int32_t now = ++m_live;
        int32_t seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
    ~LiveCount() { --m_live; }
    // A copy would take the same thread off the count twice.
    LiveCount(const LiveCount &) = delete;
    LiveCount &operator=(const LiveCount &) = delete;

private:
    std::atomic<int32_t> &m_live;
};

} // namespace

ProofRunner::ProofRunner(std::vector<levels::Profile> players, QObject *parent)
    : QObject(parent), m_players(std::move(players))
{}

// A std::thread destroyed while joinable ends the program, so both are joined here. A playtest is
// told to cancel first; a running check is waited for to its end.
ProofRunner::~ProofRunner()
{
    stop();
    if (m_check)
        m_check->thread.join();
    if (m_playtest)
        m_playtest->thread.join();
}

// Called from the proof's threads. The generation is compared on delivery, not on posting, so
// findings already queued are dropped when a newer request arrives. It also keeps m_generation on
// the window's thread alone, which is why it needs no atomic.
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
    // This cancels the proof's playtest only; a level of the set is cancelled separately below.
    cancelProof();
    m_backgroundChecks.clear();
    // Quietly: the window may be going.
    ++m_setGeneration;
    m_setQueue.clear();
    if (m_playtest && m_playtest->set)
        m_playtest->cancel->cancel();
}

void ProofRunner::cancelProof()
{
    // From here on, whatever older requests have queued or still post is dropped on delivery. The
    // background checks stay in their queue.
    ++m_generation;
    m_pendingCheck.reset();
    m_pending.reset();
    // The set's level in progress goes on: the new proof waits for it.
    if (m_playtest && !m_playtest->set)
        m_playtest->cancel->cancel();
    reap();
}

int32_t ProofRunner::running() const
{
    return (m_check && !m_check->done->load() ? 1 : 0) +
           (m_playtest && !m_playtest->done->load() ? 1 : 0);
}

// Frees the slot of a job whose thread has set `done`. The join then waits only for the thread's
// last steps, so it does not hold up the window, and it must come before the reset.
void ProofRunner::reap()
{
    if (m_check && m_check->done->load()) {
        m_check->thread.join();
        m_check.reset();
    }
    if (m_playtest && m_playtest->done->load()) {
        m_playtest->thread.join();
        m_playtest.reset();
    }
}

void ProofRunner::prove(const TileMap &map, int32_t slot, const Settings &settings)
{
    cancelProof();
    m_subject = map;
    m_subjectSlot = slot;
    // Overwrites any request still waiting. After three quick calls with generations 1, 2 and 3,
    // check 1 runs on, 2 is dropped, and 3 starts when 1 ends; the findings of 1 no longer match
    // and are not reported.
    m_pendingCheck = Request{map, slot, settings, m_generation};
    m_pending = m_pendingCheck;
    // If a check still runs, the lambda it queues at its end starts this one.
    if (!m_check)
        startCheck();
    if (!m_playtest)
        startPlaytest();
}

void ProofRunner::checkInBackground(const TileMap &map, int32_t slot)
{
    const std::pair<int32_t, TileMap> level(slot, map);
    // Only waiting levels are compared: the one being checked has left the queue, so it can be
    // queued again.
    if (std::find(m_backgroundChecks.begin(), m_backgroundChecks.end(), level) ==
        m_backgroundChecks.end())
        m_backgroundChecks.push_back(level);
    if (!m_check)
        startCheck();
}

void ProofRunner::startCheck()
{
    // The proof's check first: it is the level on screen.
    bool background = false;
    Request request;
    if (m_pendingCheck) {
        request = *m_pendingCheck;
        m_pendingCheck.reset();
    } else if (!m_backgroundChecks.empty()) {
        request.slot = m_backgroundChecks.front().first;
        request.map = m_backgroundChecks.front().second;
        request.generation = m_generation;
        m_backgroundChecks.pop_front();
        background = true;
    } else {
        return;
    }
    // Shared by the job and its thread, so the flag lives as long as either needs it.
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto work = [=, this] {
        {
            const LiveCount live(m_liveChecks, m_peakChecks);
            CheckFindings findings = checkLevel(request.map, request.slot);
            if (background) {
                // About a level of its own, not the newest request: reported whenever it ends.
                QMetaObject::invokeMethod(
                    this,
                    [this, request, findings = std::move(findings)] {
                        emit levelChecked(request.slot, request.map, findings);
                    },
                    Qt::QueuedConnection);
            } else {
                post(request.generation,
                     [this, findings = std::move(findings)] { emit checked(findings); });
            }
        }
        // Set before the lambda is queued: reap passes over a job that is not done, and the
        // waiting request would then not be started.
        done->store(true);
        // The newest request that came in meanwhile is checked now.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Another call may have reaped this job and started the next by now; then m_check
                // is taken and nothing happens here.
                reap();
                if (!m_check)
                    startCheck();
            },
            Qt::QueuedConnection);
    };
    // The thread may finish before this assignment does. Its queued lambda still runs later, from
    // the event loop, and so finds the job in place.
    m_check = Job{std::thread(work), std::make_shared<Cancellation>(), done, request.generation,
                  background};
}

void ProofRunner::playtestSet(std::vector<SetLevel> levels, int32_t flights, uint64_t seed)
{
    // Separates this run from an earlier one: results and flight counts of the old generation are
    // left out of the new figures.
    ++m_setGeneration;
    // A proof's playtest is left to finish; the set starts after it.
    if (m_playtest && m_playtest->set)
        m_playtest->cancel->cancel();
    m_setQueue.assign(levels.begin(), levels.end());
    m_setFlights = flights;
    m_setSeed = seed;
    m_setLevels = int32_t(levels.size());
    m_setLevelsEnded = 0;
    m_setFlightsFlown = 0;
    reap();
    if (!m_playtest)
        startPlaytest();
}

void ProofRunner::cancelSet()
{
    if (!playtestingSet())
        return;
    ++m_setGeneration;
    m_setQueue.clear();
    if (m_playtest && m_playtest->set)
        m_playtest->cancel->cancel();
    // Emitted directly, as the old generation's posts are now dropped and could not report the
    // end.
    emit setPlaytestEnded(true);
}

// The proof's playtest first, when one waits: it is the level on screen.
void ProofRunner::startPlaytest()
{
    if (m_pending)
        startProofPlaytest();
    else if (!m_setQueue.empty())
        startSetLevel();
}

// From a playtest's thread as its work ends: whatever came in meanwhile starts now that the cores
// are free.
void ProofRunner::playtestEnded(std::atomic<bool> &done)
{
    // `done` comes first, for reap leaves an unfinished job in the slot and the next playtest
    // would not start.
    done.store(true);
    QMetaObject::invokeMethod(
        this,
        [this] {
            reap();
            if (!m_playtest)
                startPlaytest();
        },
        Qt::QueuedConnection);
}

void ProofRunner::startSetLevel()
{
    const SetLevel level = m_setQueue.front();
    m_setQueue.pop_front();
    const uint64_t generation = m_setGeneration;
    // Every player flies each level: 3 levels, 200 flights and 4 players make 2400.
    const int32_t planned = m_setLevels * m_setFlights * int32_t(m_players.size());
    auto cancel = std::make_shared<Cancellation>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The players are passed by pointer. They are const and outlive the thread, which the
    // destructor joins.
    SetLevelPlaytest test{&m_players, level.map, level.slot, m_setFlights, m_setSeed};

    auto work = [=, this] {
        {
            const LiveCount live(m_livePlaytests, m_peakPlaytests);
            using Clock = std::chrono::steady_clock;
            std::mutex mutex;
            Clock::time_point lastPost{};
            // Like the member post, but tied to the set's generation, so an edit that starts a new
            // proof does not silence the set.
            const auto post = [&](auto deliver) {
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, deliver = std::move(deliver)] {
                        if (generation == m_setGeneration)
                            deliver();
                    },
                    Qt::QueuedConnection);
            };
            levels::PlaytestResult result = playtestSetLevel(
                test,
                [&] {
                    // A cancelled level still finishing counts nothing towards a newer run.
                    if (generation != m_setGeneration.load())
                        return;
                    // Counted before the time limit below, so flights whose report is skipped
                    // appear in the next one.
                    const int32_t flown = ++m_setFlightsFlown;
                    const std::lock_guard lock(mutex);
                    const auto now = Clock::now();
                    if (now - lastPost < kProgressInterval)
                        return;
                    lastPost = now;
                    post([this, flown, planned] {
                        emit setProgress(m_setLevelsEnded, m_setLevels, flown, planned);
                    });
                },
                *cancel);
            if (!result.cancelled) {
                // The level's figures go out before endSetLevel, so a listener has the last
                // level's result when the set is reported as ended.
                post([this, level, result = std::move(result)] {
                    emit setLevelPlaytested(level.slot, level.map, result);
                    endSetLevel();
                });
            }
        }
        playtestEnded(*done);
    };
    Job job{std::thread(work), cancel, done};
    job.set = true;
    m_playtest = std::move(job);
}

void ProofRunner::endSetLevel()
{
    ++m_setLevelsEnded;
    // Sent without the time limit, so the level's last flights are shown too.
    emit setProgress(m_setLevelsEnded, m_setLevels, m_setFlightsFlown.load(),
                     m_setLevels * m_setFlights * int32_t(m_players.size()));
    if (m_setLevelsEnded == m_setLevels)
        emit setPlaytestEnded(false);
}

void ProofRunner::startProofPlaytest()
{
    const Request request = *m_pending;
    m_pending.reset();
    auto cancel = std::make_shared<Cancellation>();
    auto done = std::make_shared<std::atomic<bool>>(false);

    auto work = [=, this] {
        const LiveCount live(m_livePlaytests, m_peakPlaytests);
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
        test.players = m_players;
        QuickPlaytestResult result = runQuickPlaytest(
            test,
            [&](size_t player, const PlayerTally &tally) {
                const std::lock_guard lock(mutex);
                // The first report fills in a row for each player with the same planned number, so
                // the planned total is complete from the start.
                if (tallies.empty())
                    tallies.assign(m_players.size(), PlayerTally{0, 0, tally.planned});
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
            // The last tallies may have fallen within the interval and gone unsent, so the final
            // figures are posted before the finish.
            post(request.generation,
                 [this, players = result.players] { emit playtestProgress(players); });
            // Drawn on this thread to keep the window free, and before `result` is moved into the
            // next post.
            const QImage heat =
                levels::heatMap(request.map, result.losses, request.slot, result.record.fuelGrade);
            post(request.generation,
                 [this, result = std::move(result), heat] { emit playtestFinished(result, heat); });
        }
        playtestEnded(*done);
    };
    m_playtest = Job{std::thread(work), cancel, done};
}

} // namespace talvo::editor
