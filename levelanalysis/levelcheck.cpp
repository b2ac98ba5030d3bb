// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelcheck.h"

#include "model/bots.h"
#include "model/flight.h"
#include "model/game.h"
#include "model/levelparams.h"
#include "notation.h"

#include <array>

namespace talvo::levels {

namespace {

// Writes each problem twice: as the line check prints, and with its place apart for an editor.
class Findings
{
public:
    explicit Findings(LevelReport &report) : m_report(report) {}

    // The level number is read from the report on each call, so it has to be set before the first
    // finding. Both lists grow together, which keeps failures and problems in the same order.
    void at(Cell cell, const std::string &message)
    {
        m_report.problems.push_back({cell.column, cell.row, message});
        m_report.failures.push_back("level " + std::to_string(m_report.level) + ", column " +
                                    std::to_string(cell.column) + ", row " +
                                    std::to_string(cell.row) + ": " + message);
    }
    // For a problem with no one tile: -1 in both places tells an editor there is nothing to mark.
    void anywhere(const std::string &message)
    {
        m_report.problems.push_back({-1, -1, message});
        m_report.failures.push_back("level " + std::to_string(m_report.level) + ": " + message);
    }
    // checkPad() compares this before and after its work to learn whether it found anything.
    size_t count() const { return m_report.problems.size(); }

private:
    // Held by reference, so the report must outlive this object. checkLevel() makes a second one
    // over the report checkStructure() filled.
    LevelReport &m_report;
};

struct PadShape
{
    const char *name;
    // checkPad() relies on this order: the first three codes match its `spots` one for one, and
    // the last is the tile it searches for.
    std::array<uint8_t, 4> codes; // top left, top right, bottom left, bottom right (the anchor)
};

constexpr PadShape kStartPadShape{"start pad", kStartPad};
constexpr PadShape kGoalPadShape{"goal pad", kGoalPad};

std::vector<Cell> reachedTiles(const Reach &reach)
{
    std::vector<Cell> tiles;
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t c = 0; c < kColumns; ++c) {
            if (reach.tiles[size_t(mapIndex(c, r))])
                tiles.push_back({c, r});
        }
    }
    return tiles;
}

uint8_t tileAt(const TileMap &map, Cell cell)
{
    return map[size_t(mapIndex(cell.column, cell.row))];
}

// Finds the pad by its bottom right tile, then compares the three tiles around it: an anchor at
// column 5, row 7 wants codes 0, 1 and 2 at (4, 6), (5, 6) and (4, 7). True when this call added
// no finding.
bool checkPad(const TileMap &map, const PadShape &pad, Findings &findings)
{
    const size_t before = findings.count();
    const std::string anchorGlyph = tileGlyph(pad.codes[3]);
    const std::string anchorWords = tileWords(pad.codes[3]);
    std::vector<Cell> anchors;
    std::vector<Cell> pieces;
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t c = 0; c < kColumns; ++c) {
            const uint8_t code = tileAt(map, {c, r});
            if (code == pad.codes[3])
                anchors.push_back({c, r});
            else if (code == pad.codes[0] || code == pad.codes[1] || code == pad.codes[2])
                pieces.push_back({c, r});
        }
    }
    if (anchors.empty()) {
        if (pieces.empty()) {
            findings.anywhere(std::string("no ") + pad.name);
        } else {
            // Without an anchor no piece has a right place, so only the first in row order is
            // named rather than each one as a stray.
            findings.at(pieces.front(), std::string("a piece of a ") + pad.name +
                                            " without its tile " + anchorWords);
        }
        return false;
    }
    // The first anchor in row order counts as the pad. The tiles around another one are then
    // reported as strays below, unless they also fall on the first pad's spots.
    for (size_t i = 1; i < anchors.size(); ++i) {
        findings.at(anchors[i], std::string("a second ") + pad.name + " tile " + anchorGlyph +
                                    " (the first is at column " +
                                    std::to_string(anchors[0].column) + ", row " +
                                    std::to_string(anchors[0].row) + ")");
    }

    const Cell anchor = anchors[0];
    // An anchor in column 0 or row 0 would put some spots at -1, off the map, so this must come
    // before the tiles are read.
    if (anchor.column < 1 || anchor.row < 1) {
        findings.at(anchor, std::string("the ") + pad.name +
                                " needs the tiles above and to the left of " + anchorWords);
        return false;
    }
    const std::array<Cell, 3> spots = {Cell{anchor.column - 1, anchor.row - 1},
                                       Cell{anchor.column, anchor.row - 1},
                                       Cell{anchor.column - 1, anchor.row}};
    for (size_t k = 0; k < spots.size(); ++k) {
        const uint8_t found = tileAt(map, spots[k]);
        if (found != pad.codes[k]) {
            findings.at(spots[k], std::string("the ") + pad.name + " needs " +
                                      tileWords(pad.codes[k]) + " here, found " + tileWords(found));
        }
    }
    for (const Cell piece : pieces) {
        // A piece lying on one of the spots is either right or already reported by the loop above,
        // so it is not named twice.
        if (piece != spots[0] && piece != spots[1] && piece != spots[2]) {
            findings.at(piece,
                        "a stray piece " + tileWords(tileAt(map, piece)) + " of a " + pad.name);
        }
    }
    // An anchor in row 1 gets past the earlier test, but its upper two tiles lie in row 0.
    if (spots[0].row == 0) {
        findings.at(spots[0],
                    std::string("the ") + pad.name + " reaches into row 0, which is never shown");
    }
    return findings.count() == before;
}

} // namespace

// `fuelGrade` should be the grade the route was solved for, as in checkLevel(), or the replay
// flies with a different supply.
FlightRun replayRoute(const TileMap &map, int32_t level, int32_t fuelGrade, const Route &route)
{
    Game game = Game::withoutBots(map, level, fuelGrade);
    return flyFlight(game, route.presses, route.ticks + 1);
}

LevelReport checkStructure(const TileMap &map, int32_t level)
{
    LevelReport report;
    report.level = level;
    report.bots = liveBotsOnLevel(level);
    Findings findings(report);
    // Both pads are checked whatever the first gives, so one report shows the faults of both.
    checkPad(map, kStartPadShape, findings);
    checkPad(map, kGoalPadShape, findings);
    return report;
}

LevelReport checkLevel(const TileMap &map, int32_t level)
{
    LevelReport report = checkStructure(map, level);
    // The searches below start from the pads, so a level with a bad pad returns here with no route
    // and no passage width.
    if (!report.failures.empty())
        return report;
    Findings findings(report);

    const Reach reach = exploreLevel(map, level);
    // Neither of these two findings ends the check: the route is still sought, and its problems
    // are added to the same report.
    if (reach.leavesGrid)
        findings.at(*reach.leavesGrid, "the vessel can leave the playfield from here");
    if (reach.entersRowZero)
        findings.at(*reach.entersRowZero, "the vessel can reach row 0, which is never shown");

    // The same grade goes to the solver and the replay, so the fuel named in the messages is the
    // fuel flown with.
    const int32_t fuel = supplyAtStart(kSupplyGradeStart);
    report.route = solveLevel(map, level, kSupplyGradeStart);
    if (!report.route) {
        // Filled only to learn where the goal lies in pixels, which cellAt() turns into the tile
        // to mark.
        Flight goal;
        goal.map = map;
        findStartAndGoal(goal);
        // Left empty when the goal is merely too far for the fuel, since no wall shuts it in then.
        if (!reach.goalReachable)
            report.reachable = reachedTiles(reach);
        findings.at(cellAt(goal.goalX, goal.goalY),
                    reach.goalReachable ? "the goal is out of reach with " + std::to_string(fuel) +
                                              " fuel and no turbo"
                                        : std::string("the goal cannot be reached at all"));
        return report;
    }

    const Route &route = *report.route;
    // Doubling the pushes avoids rounding half of an odd supply: with 25 fuel, 12 pushes pass (24)
    // and 13 do not (26). Exactly half passes.
    if (route.pushes * 2 > fuel) {
        findings.anywhere("the fewest pushes to the goal are " + std::to_string(route.pushes) +
                          ", more than half of the " + std::to_string(fuel) + " fuel");
    }
    const FlightRun run = replayRoute(map, level, kSupplyGradeStart, route);
    // Holds the search to the game's own rules: even a flight that ends well counts as a problem
    // if it takes another number of ticks than the route says.
    if (run.outcome == Outcome::None || run.outcome == Outcome::Lost || run.ticks != route.ticks) {
        findings.anywhere("the route found does not win when flown (" + std::to_string(run.ticks) +
                          " ticks)");
    }

    report.narrowest = kFieldWidth + kFieldHeight;
    for (const RouteStep &step : route.steps) {
        const int32_t width = passageWidth(map, step);
        // Strictly less, so the first of equally narrow places is kept: widths 40, 24, 24 give 24
        // at the second step.
        if (width < report.narrowest) {
            report.narrowest = width;
            report.narrowestAt = cellAt(step.x, step.y);
        }
    }
    return report;
}

} // namespace talvo::levels
