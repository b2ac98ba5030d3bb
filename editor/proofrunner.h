// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis.h"

#include <QImage>
#include <QObject>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace talvo::editor {

// The live proof of the level on screen: its check and route, and the quick playtest, on threads
// of their own. A new request cancels whatever still runs for an older one, and only the newest
// request's findings are ever reported, on the window's thread. One playtest runs at a time: a
// new one waits for a cancelled one to give up its cores.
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

    explicit ProofRunner(QObject *parent = nullptr);
    ~ProofRunner() override;

    void prove(const TileMap &map, int32_t slot, const Settings &settings);
    // Cancels the running proof; nothing more is reported for it.
    void stop();
    // Proof threads that have not ended yet, cancelled ones included.
    int32_t running() const;
    // The level and slot of the newest request: what every finding reported is about.
    const TileMap &subject() const { return m_subject; }
    int32_t subjectSlot() const { return m_subjectSlot; }

signals:
    void checked(const talvo::editor::CheckFindings &findings);
    void playtestProgress(const std::vector<talvo::editor::PlayerTally> &players);
    // Also when the level was refused (the result says why), then with no heat map.
    void playtestFinished(const talvo::editor::QuickPlaytestResult &result, const QImage &heatMap);

private:
    struct Job
    {
        std::thread thread;
        std::shared_ptr<Cancellation> cancel;
        std::shared_ptr<std::atomic<bool>> done;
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
    void startPlaytest();
    void reap();

    std::vector<Job> m_checks;
    std::optional<Job> m_playtest;
    std::optional<Request> m_pending;
    uint64_t m_generation = 0;
    TileMap m_subject{};
    int32_t m_subjectSlot = 0;
};

} // namespace talvo::editor
