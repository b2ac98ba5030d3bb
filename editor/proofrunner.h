// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis.h"

#include <QImage>
#include <QObject>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace talvo::editor {

// The live proof of the level on screen: its check and route, and the quick playtest, on threads
// of their own. A new request cancels whatever still runs for an older one, and only the newest
// request's findings are ever reported, on the window's thread. At most one check and one
// playtest run at a time, however fast the edits come: a new playtest waits for a cancelled one
// to give up its cores, and a new check for the one running (a check takes a small part of a
// second and cannot be cancelled); only the newest request waits, the ones between are dropped.
class ProofRunner : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        bool campaignGrades = true;
        int32_t flights = 200;
        uint64_t seed = 1;
    };

    // `players` are the simulated players each playtest flies, in the order its tallies take.
    explicit ProofRunner(std::vector<levels::Profile> players, QObject *parent = nullptr);
    ~ProofRunner() override;

    const std::vector<levels::Profile> &players() const { return m_players; }

    void prove(const TileMap &map, int32_t slot, const Settings &settings);
    // Checks another level when no proof's check is waiting, and reports it with levelChecked:
    // the verdicts of the set's other levels, on the same single check thread.
    void checkInBackground(const TileMap &map, int32_t slot);
    // Cancels the running proof and the checks waiting; nothing more is reported for them.
    void stop();
    // Proof threads that have not ended yet, cancelled ones included.
    int32_t running() const;
    // Whether the newest request's check has yet to report.
    bool checking() const
    {
        return m_pendingCheck.has_value() ||
               (m_check && !m_check->background && m_check->generation == m_generation);
    }
    // Whether the newest request's playtest has yet to end.
    bool playtesting() const
    {
        return m_pending.has_value() || (m_playtest.has_value() && !m_playtest->set);
    }

    // A level of the set to playtest with the others: its slot and its map.
    struct SetLevel
    {
        int32_t slot = 0;
        TileMap map{};
    };
    // Playtests the levels one after another, with campaign grades, in the playtest slot the
    // proof's playtest uses: a proof asked for meanwhile waits for the level in progress and then
    // goes first. Each level is reported as it ends; a set playtest already running is replaced.
    void playtestSet(std::vector<SetLevel> levels, int32_t flights, uint64_t seed);
    // Stops the set's playtest where it is; the levels already reported stay reported.
    void cancelSet();
    // Whether the set's playtest has levels still to end.
    bool playtestingSet() const
    {
        return !m_setQueue.empty() || (m_playtest.has_value() && m_playtest->set);
    }
    // The most checks and the most playtests that ever ran at once (for the tests that hold the
    // runner to one of each).
    int32_t peakChecks() const { return m_peakChecks.load(); }
    int32_t peakPlaytests() const { return m_peakPlaytests.load(); }
    // The level and slot of the newest request: what every finding reported is about.
    const TileMap &subject() const { return m_subject; }
    int32_t subjectSlot() const { return m_subjectSlot; }

signals:
    void checked(const talvo::editor::CheckFindings &findings);
    void levelChecked(int32_t slot, const talvo::TileMap &map,
                      const talvo::editor::CheckFindings &findings);
    void playtestProgress(const std::vector<talvo::editor::PlayerTally> &players);
    // Also when the level was refused (the result says why), then with no heat map.
    void playtestFinished(const talvo::editor::QuickPlaytestResult &result, const QImage &heatMap);

    // A level of the set's playtest ended, with its figures (refused levels have none).
    void setLevelPlaytested(int32_t slot, const talvo::TileMap &map,
                            const talvo::levels::PlaytestResult &result);
    // The set's flights so far: levels ended, flights flown, of those planned.
    void setProgress(int32_t levelsEnded, int32_t levels, int32_t flightsFlown,
                     int32_t flightsPlanned);
    // The set's playtest ended: every level reported, or cancelled.
    void setPlaytestEnded(bool cancelled);

private:
    struct Job
    {
        std::thread thread;
        std::shared_ptr<Cancellation> cancel;
        std::shared_ptr<std::atomic<bool>> done;
        uint64_t generation = 0;
        bool background = false;
        bool set = false; // a level of the set's playtest, not the proof's
    };
    struct Request
    {
        TileMap map;
        int32_t slot = 0;
        Settings settings;
        uint64_t generation = 0;
    };

    // Runs `deliver` on the window's thread if no newer request has come by then.
    template <typename Deliver> void post(uint64_t generation, Deliver deliver);
    void cancelProof();
    void startCheck();
    void startPlaytest();
    void startProofPlaytest();
    void startSetLevel();
    void endSetLevel();
    void playtestEnded(std::atomic<bool> &done);
    void reap();

    std::optional<Job> m_check;
    std::optional<Job> m_playtest;
    std::optional<Request> m_pendingCheck;
    std::deque<std::pair<int32_t, TileMap>> m_backgroundChecks;
    std::optional<Request> m_pending;
    // Threads inside their work right now, and the most there ever were.
    std::atomic<int32_t> m_liveChecks{0};
    std::atomic<int32_t> m_livePlaytests{0};
    std::atomic<int32_t> m_peakChecks{0};
    std::atomic<int32_t> m_peakPlaytests{0};
    const std::vector<levels::Profile> m_players;
    // The set's playtest: the levels still to start, and what it counts.
    std::deque<SetLevel> m_setQueue;
    int32_t m_setFlights = 0;
    uint64_t m_setSeed = 1;
    int32_t m_setLevels = 0;
    int32_t m_setLevelsEnded = 0;
    std::atomic<int32_t> m_setFlightsFlown{0};
    std::atomic<uint64_t> m_setGeneration{0};
    uint64_t m_generation = 0;
    TileMap m_subject{};
    int32_t m_subjectSlot = 0;
};

} // namespace talvo::editor
