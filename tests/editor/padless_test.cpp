// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on levels without a whole start or goal pad, reached every way a designer
// reaches one: no flight can start or end there, so the proof says why nothing was flown and Fly
// says why it cannot start, and nothing else happens.
#include "editor/leveldocument.h"
#include "editor/mapview.h"
#include "model/levelfile.h"
#include "scripteddialogs.h"
#include "support/tempdir.h"
#include "ui_editorwindow.h"

#include <QListWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace talvo::editor {
namespace {

using test::pathOf;
using test::ScriptedDialogs;
using test::settleProof;
using test::TempDir;

// The new set's open level has its start pad at columns 3-4, rows 4-5, and its goal pad at
// columns 18-19, rows 14-15.
constexpr Spot kGoalTopLeft{18, 14};
// The lower right tile of the start pad. Painting over it leaves the other three pieces standing,
// so the check names the piece at column 3, row 4 instead of saying that there is no start pad.
constexpr Spot kStartAnchor{4, 5};
constexpr Spot kStartTopLeft{3, 4};

// All four tiles have to go: with one piece left the check reports a broken pad at its column and
// row, not "no goal pad".
TileMap withoutGoalPad()
{
    TileMap map = LevelDocument::openLevel();
    for (const Spot spot : {Spot{18, 14}, Spot{19, 14}, Spot{18, 15}, Spot{19, 15}})
        map[size_t(mapIndex(spot.column, spot.row))] = kTileFloor;
    return map;
}

TileMap withoutStartPad()
{
    TileMap map = LevelDocument::openLevel();
    for (const Spot spot : {Spot{3, 4}, Spot{4, 4}, Spot{3, 5}, Spot{4, 5}})
        map[size_t(mapIndex(spot.column, spot.row))] = kTileFloor;
    return map;
}

// A level set file is the levels' tile bytes one after another, with nothing before or between
// them. Ten levels make 4370 bytes, 437 each.
std::filesystem::path writeSet(const TempDir &dir, const std::string &name,
                               const std::vector<TileMap> &levels)
{
    std::vector<unsigned char> bytes;
    for (const TileMap &map : levels)
        bytes.insert(bytes.end(), map.begin(), map.end());
    return dir.write(name, bytes);
}

// Every level but `slot` stays whole, so the set opens without a question. `slot` is used as an
// index unchecked and must lie in 0 to kLevelCount - 1.
std::vector<TileMap> openSetWith(int32_t slot, const TileMap &map)
{
    std::vector<TileMap> levels(kLevelCount, LevelDocument::openLevel());
    levels[size_t(slot)] = map;
    return levels;
}

// `text` must be the whole entry, its double space included. A fatal assertion can stand only in a
// function returning void, and it leaves this helper, not the test that called it.
void choosePalette(EditorWindow &window, const QString &text)
{
    const auto found = window.ui().paletteList->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    window.ui().paletteList->setCurrentItem(found.front());
}

void click(EditorWindow &window, Spot spot)
{
    QTest::mouseClick(&window.mapView(), Qt::LeftButton, {}, window.mapView().centreOf(spot));
}

// One row of the table below: how to reach the level, and what the window must show once the proof
// has settled.
struct Way
{
    const char *name;
    // Brings the window to a level without a whole pad; a question it asks is answered yes.
    std::function<void(EditorWindow &, ScriptedDialogs &, const TempDir &)> reach;
    // The level that must be on screen after `reach`, counted from 0; `reason` names the same
    // number.
    int32_t slot;
    // The check's words for what is missing, as the proof and Fly must show them.
    const char *reason;
    // A problem that has a column and row is also "marked on the map"; a pad missing altogether
    // has no place to mark, so its line ends after the count.
    const char *checkLine;
};

TEST(EditorWindowWithoutPads, EveryWayToALevelWithoutAWholePadIsShownAsNotFlownAndCannotBeFlown)
{
    const Way ways[] = {
        {"paint open floor on a corner of the goal pad",
         [](EditorWindow &w, ScriptedDialogs &, const TempDir &) {
             choosePalette(w, QStringLiteral("15  open floor"));
             click(w, kGoalTopLeft);
         },
         0,
         "level 0, column 18, row 14: the goal pad needs /G (goal pad, upper left) here, found .. "
         "(open floor)",
         "Check: 1 problem, marked on the map."},
        {"paint open floor on a corner of the start pad, the route hidden",
         [](EditorWindow &w, ScriptedDialogs &, const TempDir &) {
             // The refusal must not depend on the route being drawn, so this way hides it before
             // the pad is broken.
             w.ui().actionShowRoute->setChecked(false);
             choosePalette(w, QStringLiteral("15  open floor"));
             click(w, kStartAnchor);
         },
         0,
         "level 0, column 3, row 4: a piece of a start pad without its tile S/ (start pad, lower "
         "right)",
         "Check: 1 problem, marked on the map."},
        {"fill a rectangle over the goal pad",
         [](EditorWindow &w, ScriptedDialogs &, const TempDir &) {
             choosePalette(w, QStringLiteral("15  open floor"));
             w.ui().actionFill->trigger();
             // The drag covers columns 17 to 20 and rows 13 to 16, one tile beyond the pad on each
             // side. No piece of it is left, hence "no goal pad" and not a broken piece.
             QTest::mousePress(&w.mapView(), Qt::LeftButton, {}, w.mapView().centreOf({17, 13}));
             QTest::mouseMove(&w.mapView(), w.mapView().centreOf({20, 16}));
             QTest::mouseRelease(&w.mapView(), Qt::LeftButton, {}, w.mapView().centreOf({20, 16}));
         },
         0, "level 0: no goal pad", "Check: 1 problem."},
        {"place the goal pad over the start pad",
         [](EditorWindow &w, ScriptedDialogs &, const TempDir &) {
             // Placed from the start pad's upper left tile, the goal pad covers all four of its
             // tiles. The single problem expected also means that the goal pad itself still
             // passes.
             choosePalette(w, QStringLiteral("goal pad"));
             click(w, kStartTopLeft);
         },
         0, "level 0: no start pad", "Check: 1 problem."},
        {"import a level text with no goal pad",
         [](EditorWindow &w, ScriptedDialogs &dialogs, const TempDir &dir) {
             // The text is exported from level 0 but imported while level 2 is selected: the
             // reason must name the level it went into, not the one it came from.
             const std::string text =
                 LevelDocument(openSetWith(0, withoutGoalPad())).exportLevel(0, "no goal pad");
             const auto path = dir.write("nogoal.txt", {text.begin(), text.end()});
             dialogs.openAs = pathOf(path);
             w.selectLevel(2);
             w.ui().actionImportLevel->trigger();
         },
         2, "level 2: no goal pad", "Check: 1 problem."},
        {"open a set whose first level has no goal pad",
         [](EditorWindow &w, ScriptedDialogs &, const TempDir &dir) {
             ASSERT_TRUE(
                 w.openFile(pathOf(writeSet(dir, "first.dat", openSetWith(0, withoutGoalPad())))));
         },
         0, "level 0: no goal pad", "Check: 1 problem."},
        {"switch to a level with no start pad",
         [](EditorWindow &w, ScriptedDialogs &, const TempDir &dir) {
             // Level 0 of this set is whole, so opening it shows a level that can be flown; the
             // missing pad comes on screen with the change of row.
             ASSERT_TRUE(
                 w.openFile(pathOf(writeSet(dir, "third.dat", openSetWith(3, withoutStartPad())))));
             w.ui().levelList->setCurrentRow(3);
         },
         3, "level 3: no start pad", "Check: 1 problem."},
        {"open a file of zeros from the menu, answering yes",
         [](EditorWindow &w, ScriptedDialogs &dialogs, const TempDir &dir) {
             // 4370 bytes is the length of a level set, so the length raises no objection, but no
             // level has a pad and the window asks first. One answer is scripted; a second
             // question would fail the test.
             dialogs.openAs = pathOf(dir.write("zeros.dat", std::vector<unsigned char>(4370, 0)));
             dialogs.answers = {true};
             w.ui().actionOpen->trigger();
         },
         0, "level 0: no start pad\nlevel 0: no goal pad", "Check: 2 problems."},
        {"open a file of zeros as from the command line, answering yes",
         [](EditorWindow &w, ScriptedDialogs &dialogs, const TempDir &dir) {
             // The same question has to come from openFile itself, without the menu action around
             // it.
             dialogs.answers = {true};
             ASSERT_TRUE(
                 w.openFile(pathOf(dir.write("zeros.dat", std::vector<unsigned char>(4370, 0)))));
         },
         0, "level 0: no start pad\nlevel 0: no goal pad", "Check: 2 problems."},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        TempDir dir;
        ScriptedDialogs dialogs;
        EditorWindow window(dialogs);
        window.show();
        window.ui().flightsSpin->setValue(10);
        way.reach(window, dialogs, dir);
        // The proof reports from its own threads through the event loop, so the labels and the
        // table can be read only once it has settled.
        ASSERT_TRUE(settleProof(window));

        EXPECT_EQ(window.currentLevel(), way.slot);
        EXPECT_EQ(window.ui().checkLabel->text(), QString::fromLatin1(way.checkLine));
        EXPECT_EQ(window.ui().playtestLabel->text(), QStringLiteral("Not flown: ") + way.reason);
        for (int row = 0; row < window.ui().playerTable->rowCount(); ++row) {
            EXPECT_EQ(window.ui().playerTable->item(row, 1)->text(), QString()) << row;
            EXPECT_EQ(window.ui().playerTable->item(row, 2)->text(), QString()) << row;
        }
        EXPECT_EQ(window.ui().playtestProgress->value(), 0);

        // Reaching the level may have left messages of its own; without this the count below would
        // not be Fly's alone.
        dialogs.messages.clear();
        window.ui().actionFly->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0], QStringLiteral("Cannot fly: ") + way.reason);
        EXPECT_EQ(window.ui().flightLabel->text(), dialogs.messages[0]);
        EXPECT_TRUE(window.isEnabled()) << "no flight screen took over";
    }
}

TEST(EditorWindowWithoutPads, FiguresOfAFinishedProofAreClearedWhenAPadIsBroken)
{
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.ui().actionShowHeatMap->setChecked(true);
    window.ui().flightsSpin->setValue(10);
    // Setting the value from code does not emit this signal, so the test emits it as leaving the
    // box would.
    emit window.ui().flightsSpin->editingFinished();
    ASSERT_TRUE(settleProof(window));
    ASSERT_EQ(window.ui().playerTable->item(3, 1)->text(), QStringLiteral("100.0 % of 10"));
    // With 10 flights set, a finished playtest leaves the bar at 40, four times that number.
    ASSERT_EQ(window.ui().playtestProgress->value(), 40);

    window.selectLevel(0);
    choosePalette(window, QStringLiteral("15  open floor"));
    click(window, kGoalTopLeft);
    ASSERT_TRUE(settleProof(window));
    EXPECT_EQ(window.ui().playerTable->item(3, 1)->text(), QString());
    EXPECT_EQ(window.ui().playtestProgress->value(), 0);
    EXPECT_FALSE(window.mapView().showsOverlay()) << "no heat map of flights never flown";

    // Mending the pad flies the level again.
    window.ui().actionUndo->trigger();
    ASSERT_TRUE(settleProof(window));
    // An empty label means that the reason for not flying went away with the mended pad.
    EXPECT_EQ(window.ui().playtestLabel->text(), QString());
    EXPECT_EQ(window.ui().playerTable->item(3, 1)->text(), QStringLiteral("100.0 % of 10"));
    EXPECT_TRUE(window.mapView().showsOverlay());
}

TEST(EditorWindowWithoutPads, TheLevelListShowsWhichLevelsFailTheCheckOnceTheSetIsOpen)
{
    TempDir dir;
    // Two levels fail in different ways: level 3 lacks a pad, while level 6 has both pads but a
    // wall along row 9, between the start in rows 4-5 and the goal in rows 14-15.
    std::vector<TileMap> levels = openSetWith(3, withoutStartPad());
    // A wall across level 6 between its start and its goal.
    for (int32_t column = 1; column <= 21; ++column)
        levels[6][size_t(mapIndex(column, 9))] = 2;
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.ui().flightsSpin->setValue(10);
    ASSERT_TRUE(window.openFile(pathOf(writeSet(dir, "mixed.dat", levels))));
    // settleProof would wait only for the level on screen; the list also shows the results of the
    // other levels' checks.
    ASSERT_TRUE(test::settleEverything(window));
    const QListWidget &list = *window.ui().levelList;
    // An entry's text has several lines, and the status starts at the third: section 2 of
    // "a\nb\npasses the check" is "passes the check".
    const auto statusOf = [&](int row) {
        return list.item(row)->text().section('\n', 2);
    };
    // Level 0 is the one on screen and so the one flown; the other whole levels show the result of
    // their check alone.
    EXPECT_EQ(statusOf(0), QStringLiteral("passes the check, oracle won"));
    EXPECT_EQ(statusOf(3), QStringLiteral("fails the check"));
    EXPECT_EQ(list.item(3)->toolTip(), QStringLiteral("Level 3: no start pad"));
    EXPECT_EQ(statusOf(6), QStringLiteral("fails the check"));
    // Column 19, row 15 is the lower right tile of the goal pad.
    EXPECT_EQ(list.item(6)->toolTip(),
              QStringLiteral("Level 6, column 19, row 15: the goal cannot be reached at all"));
    for (const int row : {1, 2, 4, 5, 7, 8, 9})
        EXPECT_EQ(statusOf(row), QStringLiteral("passes the check")) << row;

    // Saving names both.
    dialogs.saveAs = pathOf(dir.file("saved.dat"));
    dialogs.answers = {false};
    window.ui().actionSaveAs->trigger();
    // Both failing levels share one question, in level order, so a single answer settles the save.
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0],
              QStringLiteral("The check finds:\nLevel 3: no start pad\nLevel 6, column 19, row 15: "
                             "the goal cannot be reached at all\n\nSave the level set anyway?"));
}

TEST(EditorWindowWithoutPads, AFileWithNoLevelThatHasBothPadsOpensOnlyWhenTheQuestionIsAnsweredYes)
{
    TempDir dir;
    // The seed is fixed and the standard defines this generator's output, so each run writes the
    // same bytes.
    std::mt19937 random(7);
    std::vector<unsigned char> noise(4370);
    for (unsigned char &byte : noise)
        byte = static_cast<unsigned char>(random());
    const auto noisePath = dir.write("noise.dat", noise);
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    // A copy, not a reference, so that it still holds the old levels if the refused file were to
    // replace them.
    const std::vector<TileMap> before = window.document().levels();

    dialogs.answers = {false};
    EXPECT_FALSE(window.openFile(pathOf(noisePath)));
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0],
              pathOf(noisePath) +
                  QStringLiteral(" is as long as a level set, but none of its 10 levels has both "
                                 "a whole start pad and a whole goal pad: it may not be a level "
                                 "set at all.\n\nOpen it anyway?"));
    EXPECT_EQ(window.document().levels(), before);

    dialogs.answers = {true};
    EXPECT_TRUE(window.openFile(pathOf(noisePath)));
    // "[*]" is Qt's placeholder for the mark of unsaved changes; windowTitle() returns it as it
    // was set.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("noise.dat[*] - Talvo Level Editor"));
    ASSERT_TRUE(settleProof(window));
    // Only the start is compared, as the rest of the reason depends on what the noise holds.
    EXPECT_TRUE(window.ui().playtestLabel->text().startsWith(QStringLiteral("Not flown: level 0")));

    // One level with both pads is enough to open without a question.
    dialogs.questions.clear();
    // The whole level is the sixth, so looking at the first level alone would not be enough to
    // leave the question out.
    std::vector<TileMap> oneWhole(kLevelCount, withoutGoalPad());
    oneWhole[5] = LevelDocument::openLevel();
    EXPECT_TRUE(window.openFile(pathOf(writeSet(dir, "one.dat", oneWhole))));
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(window.document().levels(), oneWhole);
}

} // namespace
} // namespace talvo::editor
