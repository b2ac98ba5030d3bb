// SPDX-License-Identifier: GPL-3.0-or-later
#include "proofpanel.h"

#include "levelanalysis/playstats.h"
#include "levelanalysis/profiles.h"
#include "levelpictures/playtestpicture.h"
#include "ui_editorwindow.h"
#include "wording.h"

#include <QHeaderView>
#include <QListWidget>

namespace talvo::editor {

namespace {

// Turns a share from 0 to 1 into a percentage with one decimal and no sign: 0.4567 gives "45.7".
// The callers add the sign themselves.
QString percent(double share)
{
    return QString::number(share * 100, 'f', 1);
}

// The heat map's colours and marks, from the colours it is drawn with.
QString heatMapLegend()
{
    // A filled square in the ending's colour, then its text. The colour goes into the HTML as the
    // "#rrggbb" that name() returns.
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
           swatch(levels::Ending::TimeLimit, QStringLiteral("time limit (rings)")) +
           QStringLiteral("<br>Once the heat map is drawn, a click on a tile chooses a flight lost "
                          "there; until then a click paints.");
}

// Whether the map can mark any of the problems (some have no one place, such as a missing pad).
bool problemsHavePlaces(const CheckFindings &findings)
{
    // A negative column alone marks a problem without a place; column 0 is a real tile.
    return std::any_of(findings.problems.begin(), findings.problems.end(),
                       [](const Problem &problem) { return problem.column >= 0; });
}

// One problem with a place gives "Check: 1 problem, marked on the map."; two without give "Check:
// 2 problems." One problem with a place is enough for the remark, even if the others have none.
QString checkSummary(const CheckFindings &findings)
{
    if (findings.problems.empty())
        return QStringLiteral("Check: the level passes.");
    return QStringLiteral("Check: %1 %2%3.")
        .arg(findings.problems.size())
        .arg(findings.problems.size() == 1 ? QStringLiteral("problem") : QStringLiteral("problems"))
        .arg(problemsHavePlaces(findings) ? QStringLiteral(", marked on the map") : QString());
}

QString endingWords(levels::Ending ending)
{
    // There is no default case: a won flight leaves the switch and takes the return at the end,
    // which also gives any other value a result.
    switch (ending) {
    case levels::Ending::Bots:
        return QStringLiteral("bots");
    case levels::Ending::Wall:
        return QStringLiteral("a wall");
    case levels::Ending::OutOfFuel:
        return QStringLiteral("out of fuel");
    case levels::Ending::TimeLimit:
        return QStringLiteral("the time limit");
    case levels::Ending::Won:
        break;
    }
    return QStringLiteral("won");
}

} // namespace

// The window's widgets are held by reference, so `ui` must outlive the panel. The names are copied
// in the order of `players`, so a flight's player number finds both its name and its table row.
ProofPanel::ProofPanel(Ui::EditorWindow &ui, const std::vector<levels::Profile> &players) : m_ui(ui)
{
    for (const levels::Profile &player : players)
        m_playerNames.push_back(QString::fromStdString(player.name));
    setUpPlayerTable(players);
    // The list reports row -1 when nothing is chosen, which turns the watch button off again.
    QObject::connect(m_ui.lossList, &QListWidget::currentRowChanged,
                     [this](int row) { m_ui.watchButton->setEnabled(row >= 0); });
    m_ui.heatLegend->setText(heatMapLegend());
}

void ProofPanel::setUpPlayerTable(const std::vector<levels::Profile> &players)
{
    QTableWidget &table = *m_ui.playerTable;
    table.setRowCount(int(players.size()));
    // Only the name column is filled here. The cells for wins and interval are made by
    // clearPlaytestFigures.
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
    // Findings and heat map belong to the level as it was, so both go before the new proof
    // reports; findings() and heatMap() are empty until then.
    m_findings.reset();
    m_heatMap.reset();
    m_ui.checkLabel->setText(QStringLiteral("Checking..."));
    m_ui.problemList->clear();
    m_ui.problemList->hide();
    m_ui.routeLabel->clear();
    clearPlaytestFigures();
}

// Gives each row new, empty cells in columns 1 and 2; the table deletes the ones they replace.
// showPlaytest writes into these cells without testing for null, so this has to run before the
// first tallies arrive.
void ProofPanel::clearPlaytestFigures()
{
    for (int32_t row = 0; row < m_ui.playerTable->rowCount(); ++row) {
        m_ui.playerTable->setItem(row, 1, new QTableWidgetItem);
        m_ui.playerTable->setItem(row, 2, new QTableWidgetItem);
    }
    m_ui.playtestProgress->setValue(0);
    m_ui.playtestLabel->clear();
    // An empty list of losses also hides the list, its label and the watch button.
    showLosses({});
}

// A row for each lost flight: "casual, flight 17: a wall at 24.4 s, column 9, row 7".
void ProofPanel::showLosses(std::vector<LostFlight> losses)
{
    // Row n of the list is m_losses[n]: chosenLoss and chooseLossAt turn one into the other by
    // number alone, so the two must be filled together and in the same order.
    m_losses = std::move(losses);
    m_ui.lossList->clear();
    // Dividing by 1000.0 keeps the fraction of a second: 24400 ms reads "24.4 s".
    for (const LostFlight &loss : m_losses)
        m_ui.lossList->addItem(QStringLiteral("%1: %2 at %3 s, column %4, row %5")
                                   .arg(lossName(loss), endingWords(loss.ending))
                                   .arg(loss.ticks * kTickMs / 1000.0, 0, 'f', 1)
                                   .arg(loss.tile.column)
                                   .arg(loss.tile.row));
    m_ui.lossLabel->setText(QStringLiteral("Lost flights: %1. Choose one to watch, or click a "
                                           "mark on the heat map.")
                                .arg(m_losses.size()));
    m_ui.lossLabel->setVisible(!m_losses.empty());
    m_ui.lossList->setVisible(!m_losses.empty());
    m_ui.watchButton->setVisible(!m_losses.empty());
    // The new list starts with no choice; choosing a row enables the button through the connection
    // made in the constructor.
    m_ui.watchButton->setEnabled(false);
}

const LostFlight *ProofPanel::chosenLoss() const
{
    const int row = m_ui.lossList->currentRow();
    // Null when no row is chosen. The pointer goes into m_losses, so it holds only until
    // showLosses next replaces the list.
    return row >= 0 && size_t(row) < m_losses.size() ? &m_losses[size_t(row)] : nullptr;
}

QString ProofPanel::lossName(const LostFlight &loss) const
{
    // A player number beyond the known names shows as "?" instead of reading past the end.
    const QString player =
        loss.player < m_playerNames.size() ? m_playerNames[loss.player] : QStringLiteral("?");
    // Flights are numbered from 0 inside and from 1 on screen: index 16 is "flight 17".
    return QStringLiteral("%1, flight %2").arg(player).arg(loss.index + 1);
}

bool ProofPanel::chooseLossAt(Spot tile)
{
    // If several flights ended on the tile, the lowest row wins; the others can still be chosen in
    // the list.
    for (size_t row = 0; row < m_losses.size(); ++row) {
        if (m_losses[row].tile == tile) {
            // The row must be current before the scroll, which asks for the current item. Setting
            // it also enables the watch button.
            m_ui.lossList->setCurrentRow(int(row));
            m_ui.lossList->scrollToItem(m_ui.lossList->currentItem());
            return true;
        }
    }
    // Watch must not play a flight chosen before, somewhere else.
    m_ui.lossList->setCurrentRow(-1);
    return false;
}

void ProofPanel::showFindings(const CheckFindings &findings)
{
    // A copy is kept, since the map asks for it through findings() after this call.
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
    // Three outcomes: a route with its figures, no route but tiles the vessel can reach, or
    // neither. The shading is mentioned only when there are tiles to shade.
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
        // Summed before the skip below, so that players who have yet to fly still count towards
        // the planned total.
        flown += tally.flights;
        planned += tally.planned;
        // Without flights there is no share to divide out, and the player's cells stay as they
        // are.
        if (tally.flights == 0)
            continue;
        // The Wilson interval stays within 0 and 1 even when a player wins none or all of the
        // flights, so the range shown is always a possible share.
        const levels::Interval interval = levels::wilsonInterval(tally.wins, tally.flights);
        // 50 wins in 200 flights read "25.0 % of 200".
        m_ui.playerTable->item(int(row), 1)
            ->setText(QStringLiteral("%1 % of %2")
                          .arg(percent(double(tally.wins) / tally.flights))
                          .arg(tally.flights));
        m_ui.playerTable->item(int(row), 2)
            ->setText(
                QStringLiteral("%1 to %2 %").arg(percent(interval.low), percent(interval.high)));
    }
    // The maximum goes first, because a progress bar ignores a value outside its range. It is at
    // least 1, since a range of 0 to 0 would show a busy bar. Four players with 200 flights each
    // give 800.
    m_ui.playtestProgress->setMaximum(std::max(1, planned));
    m_ui.playtestProgress->setValue(flown);
}

void ProofPanel::finish(const QuickPlaytestResult &result, const QImage &heatMap)
{
    // A refusal ends here, and the heat map passed with it is not used.
    if (!result.refused.empty()) {
        showRefusal(result.refused);
        return;
    }
    m_heatMap = heatMap;
    showLosses(result.lostFlights);
}

void ProofPanel::showRefusal(const std::vector<std::string> &reasons)
{
    // Nothing was flown: no figures, no heat map.
    m_heatMap.reset();
    // This also empties the playtest label, so the reasons have to be written after it.
    clearPlaytestFigures();
    m_ui.playtestLabel->setText(QStringLiteral("Not flown: ") + reasonLines(reasons));
}

} // namespace talvo::editor
