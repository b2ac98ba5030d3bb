// SPDX-License-Identifier: GPL-3.0-or-later
#include "proofpanel.h"

#include "levelanalysis/playstats.h"
#include "levelanalysis/profiles.h"
#include "levelpictures/playtestpicture.h"
#include "ui_editorwindow.h"
#include "wording.h"

#include <QHeaderView>

namespace talvo::editor {

namespace {

QString percent(double share)
{
    return QString::number(share * 100, 'f', 1);
}

// The heat map's colours and marks, from the colours it is drawn with.
QString heatMapLegend()
{
    const auto swatch = [](levels::Ending ending, const QString &text) {
        return QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2")
            .arg(levels::endingColour(ending).name(), text);
    };
    return QStringLiteral("Losses per tile, deeper with more:<br>") +
           swatch(levels::Ending::Bots, QStringLiteral("bots (dots)")) + QStringLiteral("<br>") +
           swatch(levels::Ending::Wall, QStringLiteral("grey, shield gone (crosses)")) +
           QStringLiteral("<br>") +
           swatch(levels::Ending::OutOfFuel, QStringLiteral("out of fuel (rings)")) +
           QStringLiteral("<br>") +
           swatch(levels::Ending::TimeLimit, QStringLiteral("time limit (rings)"));
}

// Whether the map can mark any of the problems (some have no one place, such as a missing pad).
bool problemsHavePlaces(const CheckFindings &findings)
{
    return std::any_of(findings.problems.begin(), findings.problems.end(),
                       [](const Problem &problem) { return problem.column >= 0; });
}

QString checkSummary(const CheckFindings &findings)
{
    if (findings.problems.empty())
        return QStringLiteral("Check: the level passes.");
    return QStringLiteral("Check: %1 %2%3.")
        .arg(findings.problems.size())
        .arg(findings.problems.size() == 1 ? QStringLiteral("problem") : QStringLiteral("problems"))
        .arg(problemsHavePlaces(findings) ? QStringLiteral(", marked on the map") : QString());
}

} // namespace

ProofPanel::ProofPanel(Ui::EditorWindow &ui, const std::vector<levels::Profile> &players) : m_ui(ui)
{
    setUpPlayerTable(players);
    m_ui.heatLegend->setText(heatMapLegend());
}

void ProofPanel::setUpPlayerTable(const std::vector<levels::Profile> &players)
{
    QTableWidget &table = *m_ui.playerTable;
    table.setRowCount(int(players.size()));
    for (size_t row = 0; row < players.size(); ++row)
        table.setItem(int(row), 0, new QTableWidgetItem(QString::fromStdString(players[row].name)));
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every player's row in view, whatever else the panel shows.
    table.setFixedHeight(table.horizontalHeader()->sizeHint().height() +
                         table.rowCount() * table.verticalHeader()->defaultSectionSize() +
                         2 * table.frameWidth());
}

void ProofPanel::clear()
{
    m_findings.reset();
    m_heatMap.reset();
    m_ui.checkLabel->setText(QStringLiteral("Checking..."));
    m_ui.problemList->clear();
    m_ui.problemList->hide();
    m_ui.routeLabel->clear();
    clearPlaytestFigures();
}

void ProofPanel::clearPlaytestFigures()
{
    for (int32_t row = 0; row < m_ui.playerTable->rowCount(); ++row) {
        m_ui.playerTable->setItem(row, 1, new QTableWidgetItem);
        m_ui.playerTable->setItem(row, 2, new QTableWidgetItem);
    }
    m_ui.playtestProgress->setValue(0);
    m_ui.playtestLabel->clear();
}

void ProofPanel::showFindings(const CheckFindings &findings)
{
    m_findings = findings;
    m_ui.checkLabel->setText(checkSummary(findings));
    m_ui.problemList->clear();
    for (const Problem &problem : findings.problems)
        m_ui.problemList->addItem(QString::fromStdString(problem.message));
    m_ui.problemList->setVisible(!findings.problems.empty());
    showRoute(findings);
}

void ProofPanel::showRoute(const CheckFindings &findings)
{
    if (findings.route) {
        const levels::Route &route = *findings.route;
        m_ui.routeLabel->setText(
            QStringLiteral("Route: %1 pushes, %2 ticks (%3 s); narrowest passage %4 px at "
                           "column %5, row %6")
                .arg(route.pushes)
                .arg(route.ticks)
                .arg(route.ticks * kTickMs / 1000.0, 0, 'f', 1)
                .arg(findings.narrowest)
                .arg(findings.narrowestAt.column)
                .arg(findings.narrowestAt.row));
    } else if (!findings.reachable.empty()) {
        m_ui.routeLabel->setText(QStringLiteral("Route: none to the goal. The vessel can reach "
                                                "only the tiles shaded green."));
    } else {
        m_ui.routeLabel->setText(QStringLiteral("Route: none to the goal."));
    }
}

void ProofPanel::showPlaytest(const std::vector<PlayerTally> &players)
{
    int32_t flown = 0;
    int32_t planned = 0;
    for (size_t row = 0; row < players.size(); ++row) {
        const PlayerTally &tally = players[row];
        flown += tally.flights;
        planned += tally.planned;
        if (tally.flights == 0)
            continue;
        const levels::Interval interval = levels::wilsonInterval(tally.wins, tally.flights);
        m_ui.playerTable->item(int(row), 1)
            ->setText(QStringLiteral("%1 % of %2")
                          .arg(percent(double(tally.wins) / tally.flights))
                          .arg(tally.flights));
        m_ui.playerTable->item(int(row), 2)
            ->setText(
                QStringLiteral("%1 to %2 %").arg(percent(interval.low), percent(interval.high)));
    }
    m_ui.playtestProgress->setMaximum(std::max(1, planned));
    m_ui.playtestProgress->setValue(flown);
}

void ProofPanel::finish(const QuickPlaytestResult &result, const QImage &heatMap)
{
    if (!result.refused.empty()) {
        showRefusal(result.refused);
        return;
    }
    m_heatMap = heatMap;
}

void ProofPanel::showRefusal(const std::vector<std::string> &reasons)
{
    // Nothing was flown: no figures, no heat map.
    m_heatMap.reset();
    clearPlaytestFigures();
    m_ui.playtestLabel->setText(QStringLiteral("Not flown: ") + reasonLines(reasons));
}

} // namespace talvo::editor
