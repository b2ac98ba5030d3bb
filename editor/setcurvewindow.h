// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace talvo::editor {

class ChartView;

// The whole set's difficulty curve: the button that playtests every level (and cancels it), its
// progress, the chart of each player's win rate per level with the levels edited since they
// were measured greyed, and what the curve says. A click on the chart chooses a level.
class SetCurveWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SetCurveWindow(QWidget *parent = nullptr);

    void showRunning(bool running);
    void showProgress(int32_t levelsEnded, int32_t levels, int32_t flightsFlown,
                      int32_t flightsPlanned);
    // No run's progress: for another set, of which nothing was flown yet.
    void clearProgress();
    // The chart as measured, `stale` naming the levels edited since; the findings in words.
    void showCurve(const QImage &chart, const std::vector<int32_t> &stale,
                   const std::vector<QString> &findings, int32_t levelsMeasured);

    QPushButton &startButton() { return *m_start; }
    QLabel &chartView();
    QLabel &staleLabel() { return *m_stale; }
    QLabel &progressLabel() { return *m_progressText; }
    QListWidget &findingsList() { return *m_findings; }

signals:
    void startRequested();
    void cancelRequested();
    void levelChosen(int32_t level);

private:
    QPushButton *m_start = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    ChartView *m_chart = nullptr;
    QLabel *m_stale = nullptr;
    QListWidget *m_findings = nullptr;
    bool m_running = false;
};

} // namespace talvo::editor
