// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's window offscreen, with its boxes and file dialogs answered by the test.
#include "editor/mapview.h"
#include "scripteddialogs.h"
#include "support/tempdir.h"
#include "ui_editorwindow.h"

#include <QListWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace talvo::editor {
namespace {

using test::pathOf;
using test::ScriptedDialogs;

TEST(EditorWindow, AFileThatCannotBeReadIsRefusedAndChangesNothing)
{
    test::TempDir dir;
    const std::vector<unsigned char> level(437, 15);
    std::vector<unsigned char> three;
    for (int i = 0; i < 3; ++i)
        three.insert(three.end(), level.begin(), level.end());
    std::filesystem::create_directory(dir.file("folder.dat"));
    struct Case
    {
        std::filesystem::path path;
        const char *reason;
    };
    const Case cases[] = {
        {dir.file("missing.dat"), "no such file"},
        {dir.write("empty.dat", {}), "the file is empty"},
        {dir.write("short.dat", std::vector<unsigned char>(100, 15)),
         "100 bytes is not a whole number of 437-byte level records"},
        {dir.file("folder.dat"), "a directory, not a level file"},
        {dir.write("three.dat", three), "holds 3 levels, a level set holds 10"},
    };
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.paintStroke({{9, 9}});
    const std::vector<TileMap> before = window.document().levels();
    const QString title = window.windowTitle();
    for (const Case &c : cases) {
        dialogs.messages.clear();
        EXPECT_FALSE(window.openFile(pathOf(c.path)));
        ASSERT_EQ(dialogs.messages.size(), 1) << c.path;
        EXPECT_EQ(dialogs.messages[0], pathOf(c.path) + QStringLiteral(": ") + c.reason);
        EXPECT_EQ(window.document().levels(), before);
        EXPECT_TRUE(window.document().canUndo());
        EXPECT_EQ(window.windowTitle(), title);
    }
}

TEST(EditorWindow, SavingALevelThatFailsTheCheckNamesItAndSavesOnlyWhenAskedAgain)
{
    test::TempDir dir;
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.selectLevel(4);
    // A wall all the way across the open level, between its start and its goal.
    std::vector<Spot> wall;
    for (int32_t column = 1; column <= 21; ++column)
        wall.push_back({column, 9});
    window.paintStroke(wall);
    dialogs.saveAs = pathOf(dir.file("walled.dat"));

    dialogs.answers = {false};
    window.ui().actionSave->trigger();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].startsWith(
        QStringLiteral("Level 4 fails the check: level 4, column 19, row 15: the goal cannot be "
                       "reached at all")))
        << dialogs.questions[0].toStdString();
    EXPECT_FALSE(dialogs.questions[0].contains(QStringLiteral("Level 3")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("walled.dat")));
    EXPECT_TRUE(window.document().modified());

    dialogs.answers = {true};
    window.ui().actionSave->trigger();
    EXPECT_EQ(std::filesystem::file_size(dir.file("walled.dat")), 4370u);
    EXPECT_FALSE(window.document().modified());
    EXPECT_EQ(test::readFileText(dir.file("walled.dat"))[size_t(9 + 19 * 10) + 4 * 437], '\x02');
}

TEST(EditorWindow, ThePaletteHighlightsWhatTheNextClickPaints)
{
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.show();
    MapView &view = window.mapView();
    QListWidget &palette = *window.ui().paletteList;
    // The open level's top border is an upper half wall (6) at row 1, its floor open (15).
    const struct
    {
        const char *how;
        std::function<void()> pick;
        QString highlighted;
    } picks[] = {
        {"the right button on the top wall",
         [&] {
             QTest::mouseClick(&view, Qt::RightButton, {}, view.centreOf({5, 1}));
         },
         QStringLiteral("6  upper half wall")},
        {"the pick tool on the start pad",
         [&] {
             window.ui().actionPick->trigger();
             QTest::mouseClick(&view, Qt::LeftButton, {}, view.centreOf({4, 5}));
         },
         QStringLiteral("start pad")},
        {"the right button on open floor",
         [&] {
             QTest::mouseClick(&view, Qt::RightButton, {}, view.centreOf({9, 9}));
         },
         QStringLiteral("15  open floor")},
    };
    for (const auto &pick : picks) {
        SCOPED_TRACE(pick.how);
        palette.setCurrentRow(0);
        pick.pick();
        ASSERT_NE(palette.currentItem(), nullptr);
        EXPECT_EQ(palette.currentItem()->text(), pick.highlighted);
    }

    // A picked wall paints a wall where the next click lands.
    QTest::mouseClick(&view, Qt::RightButton, {}, view.centreOf({5, 1}));
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.centreOf({9, 9}));
    EXPECT_EQ(window.document().tile(0, {9, 9}), 6);

    // A code the palette has no entry for leaves nothing highlighted, and shows in the code box.
    window.ui().codeSpin->setValue(200);
    window.ui().codeButton->click();
    EXPECT_EQ(palette.currentItem(), nullptr);
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.centreOf({10, 9}));
    EXPECT_EQ(window.document().tile(0, {10, 9}), 200);
    QTest::mouseClick(&view, Qt::RightButton, {}, view.centreOf({9, 9}));
    EXPECT_EQ(window.ui().codeSpin->value(), 6);
}

TEST(EditorWindow, ATestFlightLeavesTheSetAndItsHistoryAsTheyWere)
{
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.show();
    window.selectLevel(2);
    window.paintStroke({{9, 9}});
    const std::vector<TileMap> before = window.document().levels();

    window.ui().actionFly->trigger();
    EXPECT_FALSE(window.isEnabled()) << "no edits while flying";
    QWidget *flight = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == QStringLiteral("Talvo - level 2"))
            flight = top;
    }
    ASSERT_NE(flight, nullptr);
    QTest::keyClick(flight, Qt::Key_Escape); // leaves the flight while fuel remains

    EXPECT_FALSE(flight->isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.document().levels(), before);
    EXPECT_EQ(window.ui().flightLabel->text(),
              QStringLiteral("Test flight of level 2: left before its end."));
    window.ui().actionUndo->trigger();
    EXPECT_FALSE(window.document().modified()) << "the edit before the flight is still undoable";
    EXPECT_EQ(window.currentLevel(), 2);
}

} // namespace
} // namespace talvo::editor
