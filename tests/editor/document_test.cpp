// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/leveldocument.h"
#include "levelanalysis/levelcheck.h"

#include <gtest/gtest.h>

namespace talvo::editor {
namespace {

// Exercises the level document through its public calls: painting, filling, pads, reordering, undo
// and redo, the saved state, and text import and export. Most tests start from a new set, make a
// few edits and compare tiles or whole maps with what the edits should leave. Undo and redo return
// the level they touched, and the tests check that number along with the map. Each test builds its
// own document, so none depends on another.
constexpr uint8_t kWall = 2; // "__"
constexpr uint8_t kOpen = 15;

// The start pad of a new level stands at columns 3 and 4, rows 4 and 5; the goal pad at columns
// 18 and 19, rows 14 and 15.
TEST(LevelDocument, NewSetIsTenOpenLevelsThatPassTheCheck)
{
    const LevelDocument document;
    ASSERT_EQ(document.levelCount(), 10);
    // Two opposite corners stand for each pad: 16 and 21 for the start, 18 and 23 for the goal.
    EXPECT_EQ(document.tile(0, {3, 4}), 16);
    EXPECT_EQ(document.tile(0, {4, 5}), 21);
    EXPECT_EQ(document.tile(0, {18, 14}), 18);
    EXPECT_EQ(document.tile(0, {19, 15}), 23);
    EXPECT_EQ(document.tile(9, {11, 9}), kOpen);
    for (int32_t slot = 0; slot < 10; ++slot) {
        const auto report = levels::checkLevel(document.level(slot), slot);
        // The message is built only when the expectation fails, so failures[0] is never read from
        // an empty list.
        EXPECT_TRUE(report.failures.empty()) << "level " << slot << ": " << report.failures[0];
    }
    EXPECT_FALSE(document.modified());
    EXPECT_FALSE(document.canUndo());
}

TEST(LevelDocument, OneDragIsOneUndoStep)
{
    LevelDocument document;
    // Everything painted between beginStroke and endStroke belongs to level 2 and becomes a single
    // undo step.
    document.beginStroke(2);
    for (int32_t column = 6; column <= 9; ++column)
        EXPECT_TRUE(document.paint({column, 10}, Brush::tile(kWall)));
    document.paint({6, 10}, Brush::tile(kWall)); // dragged back over a painted tile
    document.endStroke();
    EXPECT_EQ(document.tile(2, {9, 10}), kWall);
    EXPECT_TRUE(document.modified());

    EXPECT_EQ(document.undo(), 2);
    for (int32_t column = 6; column <= 9; ++column)
        EXPECT_EQ(document.tile(2, {column, 10}), kOpen) << column;
    // Five paint calls were made, yet one undo has used up the history.
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.modified());

    EXPECT_EQ(document.redo(), 2);
    EXPECT_EQ(document.tile(2, {6, 10}), kWall);
    EXPECT_EQ(document.tile(2, {9, 10}), kWall);
}

TEST(LevelDocument, ADragThatEndsWhereItBeganIsNoEdit)
{
    LevelDocument document;
    document.beginStroke(0);
    // The cell turns to wall and back within one stroke, so the stroke as a whole has no effect
    // and must leave no undo step.
    document.paint({7, 7}, Brush::tile(kWall));
    document.paint({7, 7}, Brush::tile(kOpen));
    document.paint({8, 7}, Brush::tile(kOpen)); // already open
    document.endStroke();
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.modified());
}

TEST(LevelDocument, APadMovesWholeAndTheOldOneBecomesFloor)
{
    LevelDocument document;
    // The spot names the pad's top left tile; the other three lie to the right, below and
    // diagonally.
    ASSERT_TRUE(document.paintOne(1, {10, 8}, {Brush::Kind::StartPad, 0}));
    EXPECT_EQ(document.tile(1, {10, 8}), 16);
    EXPECT_EQ(document.tile(1, {11, 8}), 17);
    EXPECT_EQ(document.tile(1, {10, 9}), 20);
    EXPECT_EQ(document.tile(1, {11, 9}), 21);
    for (const Spot old : {Spot{3, 4}, Spot{4, 4}, Spot{3, 5}, Spot{4, 5}})
        EXPECT_EQ(document.tile(1, old), kOpen);
    EXPECT_EQ(document.tile(1, {18, 14}), 18) << "the goal pad stays";
    EXPECT_TRUE(levels::checkLevel(document.level(1), 1).failures.empty());

    // A pad overlapping the old one: the old pieces go first, then the new pad is whole.
    ASSERT_TRUE(document.paintOne(1, {11, 9}, {Brush::Kind::StartPad, 0}));
    // Column 11, row 9 held the old pad's piece 21 and now holds the new pad's 16. Clearing the
    // old pad after placing the new one would have punched a hole there.
    EXPECT_EQ(document.tile(1, {10, 8}), kOpen);
    EXPECT_EQ(document.tile(1, {11, 9}), 16);
    EXPECT_EQ(document.tile(1, {12, 10}), 21);

    // Each paintOne is a step of its own, so two undos lead back past both moves to the open
    // level.
    document.undo();
    document.undo();
    EXPECT_EQ(document.level(1), LevelDocument::openLevel());
}

TEST(LevelDocument, APadThatDoesNotFitChangesNothing)
{
    // A pad at 21,17 covers columns 21 and 22 and rows 17 and 18, the last that fit. One further
    // right or down hangs off the map, as does column -1, and row 0 is refused for the pad's top.
    struct Case
    {
        Spot spot;
        bool fits;
    };
    // Its four tiles below row 0, which is never shown, and inside the map.
    for (const Case c : {Case{{21, 17}, true}, Case{{0, 1}, true}, Case{{22, 5}, false},
                         Case{{5, 0}, false}, Case{{5, 18}, false}, Case{{-1, 5}, false}}) {
        LevelDocument document;
        EXPECT_EQ(document.paintOne(0, c.spot, {Brush::Kind::GoalPad, 0}), c.fits)
            << c.spot.column << "," << c.spot.row;
        EXPECT_EQ(document.canUndo(), c.fits);
        // This is the bottom right piece of the original goal pad: floor once the pad has moved,
        // still 23 if it was refused.
        EXPECT_EQ(document.tile(0, {19, 15}), c.fits ? kOpen : 23);
    }
}

TEST(LevelDocument, FillCoversTheRectangleBetweenTwoCornersAsOneEdit)
{
    LevelDocument document;
    // The corners are given bottom right first, so the fill has to sort them itself.
    ASSERT_TRUE(document.fill(4, {5, 7}, {2, 3}, 200));
    int32_t filled = 0;
    for (int32_t c = 0; c < kColumns; ++c) {
        for (int32_t r = 0; r < kRows; ++r)
            filled += document.tile(4, {c, r}) == 200;
    }
    // Four columns by five rows.
    EXPECT_EQ(filled, 20); // columns 2..5, rows 3..7
    EXPECT_EQ(document.tile(4, {2, 3}), 200);
    EXPECT_EQ(document.tile(4, {5, 7}), 200);
    EXPECT_EQ(document.tile(4, {6, 7}), kOpen);
    EXPECT_EQ(document.undo(), 4);
    EXPECT_EQ(document.level(4), LevelDocument::openLevel());
    EXPECT_FALSE(document.canUndo());
}

TEST(LevelDocument, ReorderingMovesOneLevelAndUndoesAcrossOtherEdits)
{
    std::vector<TileMap> maps(10, LevelDocument::openLevel());
    // The marks 100 to 109 name the levels by where they started, so the order can be read back
    // after each move.
    for (size_t i = 0; i < maps.size(); ++i)
        maps[i][0] = uint8_t(100 + i); // a mark in the hidden corner
    LevelDocument document(maps);
    document.paintOne(7, {9, 9}, Brush::tile(kWall));
    // The level is taken out and put in at its new place: 0 goes to 3 and the levels from 1 to 3
    // each move up one.
    document.moveLevel(0, 3);
    auto marks = [&] {
        std::vector<int> out;
        for (const TileMap &map : document.levels())
            out.push_back(map[0]);
        return out;
    };
    EXPECT_EQ(marks(), (std::vector<int>{101, 102, 103, 100, 104, 105, 106, 107, 108, 109}));
    document.moveLevel(9, 1);
    EXPECT_EQ(marks(), (std::vector<int>{101, 109, 102, 103, 100, 104, 105, 106, 107, 108}));
    // The edited level stayed at 7 through the first move, then slid to 8 when the last level went
    // in ahead of it.
    EXPECT_EQ(document.tile(8, {9, 9}), kWall) << "the edited level moved with its edit";

    // Undoing a move returns the slot the level came from, first 9 and then 0. Redoing it returns
    // the slot it goes to.
    EXPECT_EQ(document.undo(), 9);
    EXPECT_EQ(document.undo(), 0);
    EXPECT_EQ(marks(), (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
    EXPECT_EQ(document.undo(), 7);
    EXPECT_EQ(document.tile(7, {9, 9}), kOpen);
    EXPECT_EQ(document.redo(), 7);
    EXPECT_EQ(document.redo(), 3) << "redo shows where the level went";
}

TEST(LevelDocument, ModifiedFollowsTheSavedPointThroughUndoAndRedo)
{
    LevelDocument document;
    document.paintOne(0, {9, 9}, Brush::tile(kWall));
    // The saved point now lies after one edit, so undoing that edit makes the document differ from
    // what was saved.
    document.markSaved();
    EXPECT_FALSE(document.modified());
    document.undo();
    EXPECT_TRUE(document.modified());
    document.redo();
    EXPECT_FALSE(document.modified());
    document.undo();
    document.paintOne(0, {9, 10}, Brush::tile(kWall)); // the saved edit can never come back
    EXPECT_FALSE(document.canRedo());
    // Back at the opened set, which is not what was saved, and the only redo now leads to a
    // different edit.
    document.undo();
    EXPECT_TRUE(document.modified());
}

TEST(LevelDocument, ExportThenImportGivesTheSameMap)
{
    LevelDocument document;
    document.fill(3, {6, 6}, {8, 8}, 255);
    document.paintOne(3, {10, 10}, Brush::tile(3));
    const std::string text = document.exportLevel(3, "level 3");
    EXPECT_NE(text.find("  #^^^^"), std::string::npos);
    // A cell takes two characters, so three filled cells side by side read as six f's.
    EXPECT_NE(text.find("ffffff"), std::string::npos) << "codes without a picture in hex";

    // Import returns its list of faults; an empty list means the level was taken over.
    EXPECT_TRUE(document.importLevel(6, text, "level3.txt").empty());
    EXPECT_EQ(document.level(6), document.level(3));
    EXPECT_EQ(document.undo(), 6);
    EXPECT_EQ(document.level(6), LevelDocument::openLevel());
}

TEST(LevelDocument, AFaultyImportChangesNothing)
{
    LevelDocument document;
    std::string text = document.exportLevel(0, "level 0");
    // Replaces the two characters of one cell and leaves the length alone, so exactly one fault is
    // expected.
    text.replace(text.find("/SS\\"), 2, "zz");
    const auto faults = document.importLevel(0, text, "bad.txt");
    ASSERT_EQ(faults.size(), 1u);
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the file name.
    EXPECT_EQ(faults[0].rfind("bad.txt:", 0), 0u) << faults[0];
    EXPECT_NE(faults[0].find("\"zz\""), std::string::npos) << faults[0];
    EXPECT_EQ(document.level(0), LevelDocument::openLevel());
    EXPECT_FALSE(document.canUndo());

    EXPECT_FALSE(document.importLevel(0, "; nothing but a comment\n", "empty.txt").empty());
    EXPECT_FALSE(document.canUndo());
}

TEST(LevelDocument, RevisionsTellWhichLevelChanged)
{
    LevelDocument document;
    document.paintOne(2, {9, 9}, Brush::tile(kWall));
    EXPECT_GT(document.revision(2), 0u);
    EXPECT_EQ(document.revision(3), 0u);
    const uint64_t before = document.revision(2);
    document.undo();
    // The number grows on undo too, instead of going back, so comparing revisions is enough to
    // notice that the map changed.
    EXPECT_GT(document.revision(2), before);
}

} // namespace
} // namespace talvo::editor
