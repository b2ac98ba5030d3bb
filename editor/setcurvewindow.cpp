// SPDX-License-Identifier: GPL-3.0-or-later
#include "setcurvewindow.h"

#include "levelpictures/playtestpicture.h"
#include "model/geometry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvo::editor {

// The chart, which names the level under a click.
class ChartView : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void levelClicked(int32_t level);

protected:
    // Any mouse button counts, and a press that meets no level emits nothing.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (const auto level = levels::chartLevelAt(event->position().toPoint()))
            emit levelClicked(*level);
    }
};

namespace {

// The chart with the bands of the stale levels greyed and marked "edited".
QImage withStaleBands(QImage chart, const std::vector<int32_t> &stale)
{
    // The chart came by value and Qt copies shared pixels on the first write, so the caller's
    // image keeps its colours.
    QPainter painter(&chart);
    for (const int32_t level : stale) {
        const QRect band = levels::chartLevelBand(level);
        // An alpha of 70 out of 255 covers about 27 percent, so the old point still shows through
        // the grey.
        painter.fillRect(band, QColor(128, 128, 128, 70));
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(band.adjusted(0, 4, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("edited"));
    }
    return chart;
}

// Keeps the caller's order: 3, 7 and 12 give "3, 7, 12".
QString levelList(const std::vector<int32_t> &levels)
{
    QStringList numbers;
    for (const int32_t level : levels)
        numbers << QString::number(level);
    return numbers.join(QStringLiteral(", "));
}

// What the window says when the curve shows nothing wrong, with how much of it was measured.
QString nothingFound(int32_t levelsMeasured)
{
    // An empty list of findings means little while levels are unmeasured, so none, some and all
    // measured are worded apart.
    if (levelsMeasured == 0)
        return QStringLiteral("Nothing measured yet.");
    if (levelsMeasured < kLevelCount)
        return QStringLiteral("So far, with %1 of %2 levels measured: no rise beyond the "
                              "intervals, no cliff, and no level below a player's floor.")
            .arg(levelsMeasured)
            .arg(kLevelCount);
    return QStringLiteral("No rise beyond the intervals, no cliff, and no level below a player's "
                          "floor.");
}

} // namespace

// The layouts hand each widget to this window as its parent, so the window deletes them and the
// references its accessors return last as long as it does.
SetCurveWindow::SetCurveWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("The Whole Set's Curve - Talvo Editor"));
    m_start = new QPushButton(QStringLiteral("&Playtest the Set"));
    m_start->setToolTip(QStringLiteral("Fly every level with the simulated players and campaign "
                                       "grades, as many flights a level as the proof flies"));
    m_progress = new QProgressBar;
    m_progressText = new QLabel;
    m_chart = new ChartView;
    m_chart->setToolTip(QStringLiteral("Click a level to edit it"));
    m_chart->setCursor(Qt::PointingHandCursor);
    m_stale = new QLabel;
    m_stale->setWordWrap(true);
    m_findings = new QListWidget;

    auto *top = new QHBoxLayout;
    top->addWidget(m_start);
    // The stretch of 1 gives the bar the spare width, as it gives the findings list the spare
    // height below.
    top->addWidget(m_progress, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_progressText);
    layout->addWidget(m_chart);
    layout->addWidget(m_stale);
    layout->addWidget(new QLabel(QStringLiteral("What the curve says:")));
    layout->addWidget(m_findings, 1);

    // One button serves both requests, told apart by m_running at the moment of the click. The
    // click itself changes nothing here: whoever handles the signal must call showRunning() to
    // switch the label and the next click's meaning.
    connect(m_start, &QPushButton::clicked, this, [this] {
        if (m_running)
            emit cancelRequested();
        else
            emit startRequested();
    });
    connect(m_chart, &ChartView::levelClicked, this, &SetCurveWindow::levelChosen);
    // Last, because both calls use the widgets made above. The empty chart with 0 levels measured
    // opens the window on "Nothing measured yet."
    showRunning(false);
    showCurve(levels::difficultyChart({}, true), {}, {}, 0);
}

// Defined here because the header only declares ChartView, and turning it into a QLabel reference
// needs the whole class.
QLabel &SetCurveWindow::chartView()
{
    return *m_chart;
}

void SetCurveWindow::showRunning(bool running)
{
    m_running = running;
    m_start->setText(running ? QStringLiteral("&Cancel") : QStringLiteral("&Playtest the Set"));
    // Only a start resets the progress. When a run ends, its last count stays in view until
    // clearProgress() or the next start.
    if (running) {
        m_progress->setValue(0);
        m_progressText->setText(QStringLiteral("Playtesting the set..."));
    }
}

void SetCurveWindow::showProgress(int32_t levelsEnded, int32_t levels, int32_t flightsFlown,
                                  int32_t flightsPlanned)
{
    // At least 1, since a QProgressBar whose minimum and maximum are both 0 shows a busy indicator
    // instead of a share.
    m_progress->setMaximum(std::max(1, flightsPlanned));
    // The bar counts flights and the text counts levels, so the bar can move while a level is
    // still being flown. QProgressBar ignores a value above its maximum; capped, 130 flights of
    // 120 planned show as full.
    m_progress->setValue(std::min(flightsFlown, flightsPlanned));
    m_progressText->setText(
        QStringLiteral("%1 of %2 levels measured").arg(levelsEnded).arg(levels));
}

void SetCurveWindow::clearProgress()
{
    m_progress->reset();
    m_progressText->clear();
}

void SetCurveWindow::showCurve(const QImage &chart, const std::vector<int32_t> &stale,
                               const std::vector<QString> &findings, int32_t levelsMeasured)
{
    // Each call replaces the chart, the stale note and the findings together, so the caller passes
    // the full state every time.
    m_chart->setPixmap(QPixmap::fromImage(withStaleBands(chart, stale)));
    m_stale->setText(stale.empty() ? QString()
                     : stale.size() == 1
                         ? QStringLiteral("Edited since measured: level %1. Its point is "
                                          "greyed until the set is playtested again.")
                               .arg(stale.front())
                         : QStringLiteral("Edited since measured: levels %1. Their points "
                                          "are greyed until the set is playtested again.")
                               .arg(levelList(stale)));
    // Hidden when nothing is stale, so the empty label takes no room in the layout.
    m_stale->setVisible(!stale.empty());
    m_findings->clear();
    for (const QString &finding : findings)
        m_findings->addItem(finding);
    // The list is never left blank: without findings it says how far the measuring got.
    if (findings.empty())
        m_findings->addItem(nothingFound(levelsMeasured));
}

} // namespace talvo::editor

#include "setcurvewindow.moc"
