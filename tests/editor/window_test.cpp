// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's window offscreen, with its boxes and file dialogs answered by the test.
#include "editor/leveldocument.h"
#include "editor/levelfiles.h"
#include "editor/mapview.h"
#include "editor/recovery.h"
#include "editor/setcurvewindow.h"
#include "editor/wording.h"
#include "levelanalysis/notation.h"
#include "levelanalysis/profiles.h"
#include "levelpictures/playtestpicture.h"
#include "model/tape.h"
#include "scripteddialogs.h"
#include "support/fixturemap.h"
#include "support/tempdir.h"
#include "ui/flightscreen.h"
#include "ui_editorwindow.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace talvo::editor {
namespace {

using test::pathOf;
using test::ScriptedDialogs;
using test::TempDir;

// The editor's settings start empty. (A process reads its settings from one place, set before
// the first test: the tests share it, so each that looks at settings starts by clearing them.)
void forgetSettings()
{
    QSettings(QStringLiteral("talvo"), QStringLiteral("editor")).clear();
}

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
    // The map shades where the vessel can still go: the start's side of the wall.
    ASSERT_TRUE(test::settleCheck(window));
    const std::vector<Spot> &reachable = window.mapView().reachable();
    const auto reaches = [&](Spot tile) {
        return std::find(reachable.begin(), reachable.end(), tile) != reachable.end();
    };
    EXPECT_TRUE(reaches({4, 5}));
    EXPECT_TRUE(reaches({20, 3}));
    EXPECT_FALSE(reaches({19, 15}));
    EXPECT_FALSE(reaches({9, 12}));
    EXPECT_EQ(window.ui().routeLabel->text(),
              QStringLiteral("Route: none to the goal. The vessel can reach only the tiles shaded "
                             "green."));
    dialogs.saveAs = pathOf(dir.file("walled.dat"));

    dialogs.answers = {false};
    window.ui().actionSave->trigger();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0],
              QStringLiteral("The check finds:\nLevel 4, column 19, row 15: the goal cannot be "
                             "reached at all\n\nSave the level set anyway?"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("walled.dat")));
    EXPECT_TRUE(window.document().modified());

    dialogs.answers = {true};
    window.ui().actionSave->trigger();
    EXPECT_EQ(std::filesystem::file_size(dir.file("walled.dat")), 4370u);
    EXPECT_FALSE(window.document().modified());
    EXPECT_EQ(test::readFileText(dir.file("walled.dat"))[size_t(9 + 19 * 10) + 4 * 437], '\x02');
}

// A level exported over its source keeps what its author wrote above the map; exported to a new
// file it gets the editor's title.
TEST(EditorWindow, ExportingOverALevelSourceKeepsItsHeader)
{
    TempDir dir;
    const std::string header = "; SPDX-License-Identifier: GPL-3.0-or-later\n"
                               "; Talvo level 0: a room\n"
                               "; Why it is so.\n";
    TileMap old;
    old.fill(kTileFloor);
    const auto source = dir.file("level0.txt");
    std::ofstream(source, std::ios::binary) << levels::formatLevelTextUnder(header, old);
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.paintStroke({{9, 9}});
    dialogs.saveAs = pathOf(source);
    window.ui().actionExportLevel->trigger();
    const std::string written = test::readFileText(source);
    EXPECT_EQ(written.rfind(header + ";\n; Two characters per tile", 0), 0u) << written;
    EXPECT_EQ(levels::parseLevelText(written, "level0.txt").map, window.document().level(0));
    EXPECT_NE(window.document().level(0), old);

    dialogs.saveAs = pathOf(dir.file("new.txt"));
    window.ui().actionExportLevel->trigger();
    EXPECT_EQ(test::readFileText(dir.file("new.txt")).rfind("; level 0, from the editor\n", 0), 0u);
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
        // Something else highlighted first, so that each pick has to move the highlight.
        palette.setCurrentRow(palette.count() - 1);
        pick.pick();
        ASSERT_NE(palette.currentItem(), nullptr);
        EXPECT_EQ(palette.currentItem()->text(), pick.highlighted);
    }

    // The grey floor looks like a wall; its entry says it is not one.
    EXPECT_EQ(
        palette
            .findItems(QStringLiteral("14  grey floor, looks solid but is free"), Qt::MatchExactly)
            .size(),
        1);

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

TEST(EditorWindow, SaveAsGivesANameWithoutAnExtensionTheLevelSetsOne)
{
    TempDir dir;
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.paintStroke({{9, 9}});
    dialogs.saveAs = pathOf(dir.file("saved"));
    window.ui().actionSaveAs->trigger();
    EXPECT_TRUE(std::filesystem::exists(dir.file("saved.dat")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("saved")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("saved.dat[*] - Talvo Level Editor"));

    // A name with an extension of its own keeps it.
    dialogs.saveAs = pathOf(dir.file("levels.bin"));
    window.ui().actionSaveAs->trigger();
    EXPECT_TRUE(std::filesystem::exists(dir.file("levels.bin")));
}

TEST(EditorWindow, SavingASetFromAReadOnlyPlaceSaysWhyAndProposesItsOwnName)
{
    TempDir dir;
    const auto folder = dir.file("readonly");
    std::filesystem::create_directory(folder);
    const std::vector<unsigned char> open = [] {
        std::vector<unsigned char> bytes;
        const TileMap map = LevelDocument::openLevel();
        for (int i = 0; i < kLevelCount; ++i)
            bytes.insert(bytes.end(), map.begin(), map.end());
        return bytes;
    }();
    const auto path = dir.write("readonly/mine.dat", open);
    const auto data = dir.file("data");
    std::filesystem::create_directory(data);
    // Readable by all, the folder written by nobody but its owner; the data directory by anyone.
    using std::filesystem::perms;
    std::filesystem::permissions(dir.path(), perms::owner_all | perms::group_read |
                                                 perms::group_exec | perms::others_read |
                                                 perms::others_exec);
    std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec | perms::group_read |
                                             perms::group_exec | perms::others_read |
                                             perms::others_exec);
    std::filesystem::permissions(data, perms::all);
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", data);
    // Root writes anywhere: the window is used as an ordinary user would use it.
    const test::ActingAsNobody nobody;
    ASSERT_NE(::access(folder.c_str(), W_OK), 0) << "no read-only place to test";

    struct Proposing : ScriptedDialogs
    {
        QString saveFileName(QWidget *, const QString &caption, const QString &proposed,
                             const QString &) override
        {
            captions << caption;
            proposals << proposed;
            return saveAs;
        }
        QStringList captions;
        QStringList proposals;
    } dialogs;
    EditorWindow window(dialogs);
    ASSERT_TRUE(window.openFile(pathOf(path)));
    window.paintStroke({{9, 9}});

    window.ui().actionSave->trigger(); // cancelled: the dialog gives no name
    ASSERT_EQ(dialogs.proposals.size(), 1);
    EXPECT_EQ(dialogs.proposals[0], pathOf(dir.file("data/talvo/mine.dat")));
    EXPECT_EQ(dialogs.captions[0],
              QStringLiteral("Save a Copy (%1 cannot be written here)").arg(pathOf(path)));
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral("Not saved: %1 cannot be written here.").arg(pathOf(path)));
    EXPECT_TRUE(window.document().modified());

    dialogs.saveAs = dialogs.proposals[0];
    window.ui().actionSave->trigger();
    EXPECT_FALSE(window.document().modified());
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/talvo/mine.dat")));
}

TEST(EditorWindow, APadThatDoesNotFitIsRefusedWithTheReasonInTheStatusBar)
{
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.show();
    const auto goal =
        window.ui().paletteList->findItems(QStringLiteral("goal pad"), Qt::MatchExactly);
    ASSERT_EQ(goal.size(), 1);
    window.ui().paletteList->setCurrentItem(goal.front());
    const std::vector<TileMap> before = window.document().levels();
    const struct
    {
        Spot spot;
        const char *message;
    } edges[] = {
        {{22, 9},
         "The goal pad does not fit at column 22, row 9: its four tiles go right of and below "
         "the one clicked, inside the map and below the hidden row 0."},
        {{5, 18},
         "The goal pad does not fit at column 5, row 18: its four tiles go right of and below "
         "the one clicked, inside the map and below the hidden row 0."},
        {{22, 18},
         "The goal pad does not fit at column 22, row 18: its four tiles go right of and below "
         "the one clicked, inside the map and below the hidden row 0."},
    };
    for (const auto &edge : edges) {
        QTest::mouseClick(&window.mapView(), Qt::LeftButton, {},
                          window.mapView().centreOf(edge.spot));
        EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromLatin1(edge.message));
        EXPECT_EQ(window.document().levels(), before);
    }
    // Where it fits it moves, and the status bar describes the tile clicked.
    QTest::mouseClick(&window.mapView(), Qt::LeftButton, {}, window.mapView().centreOf({21, 17}));
    EXPECT_EQ(window.document().tile(0, {22, 18}), 23);
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral("column 21, row 17: code 18, goal pad, upper left"));
}

TEST(EditorWindow, TheRecoveryQuestionSaysWhatWasKeptAndWhen)
{
    TempDir dir;
    const test::ScopedEnvironment stateHome("XDG_STATE_HOME", dir.path());
    std::filesystem::create_directories(dir.file("talvo"));
    // A process number no running process has: the editor that wrote it is gone.
    const std::string bytes =
        encodeRecovery({"", std::vector<TileMap>(kLevelCount, LevelDocument::openLevel())});
    dir.write("talvo/editor-recovery-999999999.dat", {bytes.begin(), bytes.end()});
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    dialogs.answers = {false};
    window.offerRecovery();
    ASSERT_EQ(dialogs.questions.size(), 1);
    const QString question = dialogs.questions[0];
    const QString start = QStringLiteral("The level editor did not close normally. It had kept "
                                         "unsaved edits of a new level set, last at ");
    EXPECT_TRUE(question.startsWith(start)) << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral(". Open them? If not, they are discarded.")))
        << question.toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir.file("talvo/editor-recovery-999999999.dat")));
}

// A crash a moment after an edit loses nothing: the edit reaches the recovery file without
// waiting for the periodic snapshot.
TEST(EditorWindow, AnEditIsKeptForRecoveryAMomentAfterIt)
{
    TempDir dir;
    const test::ScopedEnvironment stateHome("XDG_STATE_HOME", dir.path());
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.paintStroke({{9, 9}});
    const std::filesystem::path kept =
        dir.file("talvo/editor-recovery-" + std::to_string(getpid()) + ".dat");
    QTest::qWait(2500);
    ASSERT_TRUE(std::filesystem::exists(kept));
    const std::string bytes = test::readFileText(kept);
    const auto recovered = decodeRecovery(bytes);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->levels, window.document().levels());
    EXPECT_EQ(recovered->levels[0][size_t(mapIndex(9, 9))], 2);
}

// The game reads the file, so Play in the Game needs the edits saved; writing over the set is
// asked, not done behind the designer's back.
TEST(EditorWindow, PlayInTheGameAsksBeforeSavingOverTheSet)
{
    TempDir dir;
    const std::filesystem::path file = dir.file("mine.dat");
    ASSERT_EQ(writeLevelSetFile(pathOf(file), LevelDocument().levels()), QString());
    const std::string saved = test::readFileText(file);
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    ASSERT_TRUE(window.openFile(pathOf(file)));
    window.paintStroke({{9, 9}});

    dialogs.answers = {false};
    window.ui().actionPlayInGame->trigger();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0],
              QStringLiteral("The game plays the level set as it is saved. Save your changes to "
                             "%1 first?")
                  .arg(pathOf(file)));
    EXPECT_EQ(test::readFileText(file), saved);
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral("Not played: the changes are not saved."));
}

// The level list is as wide before the verdicts come in as after, so the map beside it stays
// put under the designer's pointer.
TEST(EditorWindow, TheLevelListKeepsItsWidthAsTheVerdictsComeIn)
{
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.ui().flightsSpin->setValue(10);
    emit window.ui().flightsSpin->editingFinished();
    const int before = window.ui().levelList->minimumWidth();
    ASSERT_TRUE(test::settleEverything(window));
    ASSERT_TRUE(window.ui().levelList->item(0)->text().endsWith(
        QStringLiteral("passes the check, oracle won")))
        << window.ui().levelList->item(0)->text().toStdString();
    EXPECT_EQ(window.ui().levelList->minimumWidth(), before);
}

// Another table of players reaches every part of the live proof without a change to the form:
// a row each with its figures, and the oracle's verdict found wherever it stands.
TEST(EditorWindow, AFifthPlayerHasItsRowAndTheOracleIsFoundWhereverItStands)
{
    ScriptedDialogs dialogs;
    const std::vector<levels::Profile> players = {
        levels::profile("oracle"), levels::profile("novice"), levels::profile("casual"),
        levels::profile("expert"), levels::Profile{"steady", 7, 0.5, 7.0, false}};
    EditorWindow window(dialogs, players);
    window.ui().flightsSpin->setValue(10);
    emit window.ui().flightsSpin->editingFinished();
    ASSERT_TRUE(test::settleEverything(window));

    QTableWidget &table = *window.ui().playerTable;
    ASSERT_EQ(table.rowCount(), 5);
    const QStringList names = {"oracle", "novice", "casual", "expert", "steady"};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(names[row].toStdString());
        EXPECT_EQ(table.item(row, 0)->text(), names[row]);
        EXPECT_TRUE(table.item(row, 1)->text().endsWith(QStringLiteral("of 10")))
            << table.item(row, 1)->text().toStdString();
        EXPECT_FALSE(table.item(row, 2)->text().isEmpty());
    }
    EXPECT_TRUE(window.ui().levelList->item(0)->text().endsWith(
        QStringLiteral("passes the check, oracle won")))
        << window.ui().levelList->item(0)->text().toStdString();
}

// A random file can give dozens of pad faults: the box and the panel show the first few.
TEST(EditorWording, ReasonsAreOneToALineAndTheFirstFourOnly)
{
    EXPECT_EQ(reasonLines({"a"}), QStringLiteral("a"));
    EXPECT_EQ(reasonLines({"a", "b", "c", "d"}), QStringLiteral("a\nb\nc\nd"));
    EXPECT_EQ(reasonLines({"a", "b", "c", "d", "e", "f"}),
              QStringLiteral("a\nb\nc\nd\nand 2 more, in the check's list"));
}

TEST(EditorWindow, TheZoomAndTheSplittersAreAsTheyWereLeft)
{
    forgetSettings();
    QList<int> side;
    {
        ScriptedDialogs dialogs;
        EditorWindow window(dialogs);
        window.show();
        window.mapView().setZoom(3);
        window.ui().sideSplitter->setSizes({150, 450});
        side = window.ui().sideSplitter->sizes();
        ASSERT_TRUE(window.close());
    }
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.show();
    EXPECT_EQ(window.mapView().zoom(), 3);
    EXPECT_EQ(window.ui().sideSplitter->sizes(), side);
    forgetSettings();
}

TEST(EditorWindow, ZoomStopsAtItsEndsAndSaysWhereItIs)
{
    forgetSettings();
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.show();
    QAction &in = *window.ui().actionZoomIn;
    QAction &out = *window.ui().actionZoomOut;
    const auto zoomShown = [&] {
        for (const QLabel *label : window.statusBar()->findChildren<QLabel *>()) {
            if (label->text().startsWith(QStringLiteral("Zoom")))
                return label->text();
        }
        return QString();
    };
    while (out.isEnabled())
        out.trigger();
    EXPECT_EQ(window.mapView().zoom(), 1);
    EXPECT_TRUE(in.isEnabled());
    EXPECT_EQ(zoomShown(), QStringLiteral("Zoom 1\u00d7"));
    for (int i = 0; i < 3; ++i)
        in.trigger();
    EXPECT_EQ(window.mapView().zoom(), 4);
    EXPECT_FALSE(in.isEnabled());
    EXPECT_TRUE(out.isEnabled());
    EXPECT_EQ(zoomShown(), QStringLiteral("Zoom 4\u00d7"));

    // Ctrl and the wheel, a notch towards the person: one step smaller.
    QWheelEvent wheel(QPointF(100, 100), window.mapView().mapToGlobal(QPointF(100, 100)), {},
                      QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window.mapView(), &wheel);
    EXPECT_EQ(window.mapView().zoom(), 3);
}

TEST(EditorWindow, OpenRecentListsTheSetsOpenedAndSavedNewestFirst)
{
    TempDir dir;
    forgetSettings();
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.paintStroke({{9, 9}});
    dialogs.saveAs = pathOf(dir.file("first.dat"));
    window.ui().actionSaveAs->trigger();
    window.paintStroke({{10, 9}});
    dialogs.saveAs = pathOf(dir.file("second.dat"));
    window.ui().actionSaveAs->trigger();
    ASSERT_TRUE(window.openFile(pathOf(dir.file("first.dat"))));

    emit window.ui().recentMenu->aboutToShow();
    QStringList names;
    for (const QAction *action : window.ui().recentMenu->actions())
        names << action->text();
    EXPECT_EQ(names, (QStringList{QStringLiteral("first.dat"), QStringLiteral("second.dat")}));
    // The Open dialog starts in the folder used last.
    struct Watching : ScriptedDialogs
    {
        QString openFileName(QWidget *, const QString &, const QString &directory,
                             const QString &) override
        {
            shownIn = directory;
            return {};
        }
        QString shownIn;
    } watching;
    EditorWindow second(watching);
    second.ui().actionOpen->trigger();
    EXPECT_EQ(watching.shownIn, pathOf(dir.path()));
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

// The flight screen on show whose title begins with `title`, if any.
FlightScreen *shownFlightScreen(const QString &title)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle().startsWith(title))
            return qobject_cast<FlightScreen *>(top);
    }
    return nullptr;
}

// A designer sees which flights were lost and where, picks one on the heat map and watches it in
// the flight screen, pausing and stepping, to the box it ended in; the editor is as it was after.
TEST(EditorWindow, ALostFlightIsChosenOnTheHeatMapAndWatchedToItsEnd)
{
    // The shipped last level: every player but the oracle loses some of its flights there.
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.show();
    ASSERT_TRUE(window.openFile(QStringLiteral(TALVO_LEVEL_FILE)));
    window.ui().flightsSpin->setValue(20);
    emit window.ui().flightsSpin->editingFinished();
    window.selectLevel(9);
    ASSERT_TRUE(test::settleEverything(window));

    QListWidget &losses = *window.ui().lossList;
    ASSERT_GT(losses.count(), 0);
    EXPECT_EQ(window.ui().lossLabel->text(),
              QStringLiteral("Lost flights: %1. Choose one to watch, or click a mark on the heat "
                             "map.")
                  .arg(losses.count()));
    const QRegularExpression row(QStringLiteral(
        R"(^(novice|casual|expert|oracle), flight (\d+): (bots|a wall|out of fuel) at )"
        R"(\d+\.\d s, column (\d+), row (\d+)$)"));
    const QRegularExpressionMatch first = row.match(losses.item(0)->text());
    ASSERT_TRUE(first.hasMatch()) << losses.item(0)->text().toStdString();
    EXPECT_EQ(first.captured(1), QStringLiteral("novice")) << "the players in their order";
    EXPECT_FALSE(window.ui().watchButton->isEnabled()) << "nothing chosen yet";

    // Over the heat map a click chooses the first flight lost on that tile, and paints nothing.
    window.ui().actionShowHeatMap->setChecked(true);
    const Spot tile{first.captured(4).toInt(), first.captured(5).toInt()};
    const std::vector<TileMap> before = window.document().levels();
    QTest::mouseClick(&window.mapView(), Qt::LeftButton, {}, window.mapView().centreOf(tile));
    EXPECT_EQ(losses.currentRow(), 0);
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral("Chose a flight lost at column %1, row %2: Watch plays it")
                  .arg(tile.column)
                  .arg(tile.row));
    EXPECT_EQ(window.document().levels(), before);
    ASSERT_TRUE(window.ui().watchButton->isEnabled());
    // A tile nobody lost a flight on (the border) leaves nothing to watch.
    QTest::mouseClick(&window.mapView(), Qt::LeftButton, {}, window.mapView().centreOf({0, 1}));
    EXPECT_FALSE(window.ui().watchButton->isEnabled());
    QTest::mouseClick(&window.mapView(), Qt::LeftButton, {}, window.mapView().centreOf(tile));

    QTest::mouseClick(window.ui().watchButton, Qt::LeftButton);
    const QString who = QStringLiteral("novice, flight ") + first.captured(2);
    FlightScreen *screen = shownFlightScreen(QStringLiteral("Talvo - level 9 - ") + who);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(window.isEnabled()) << "no edits while watching";
    screen->tickTimer().setManual(true);
    ASSERT_TRUE(screen->tickTimer().fire());
    ASSERT_TRUE(screen->tickTimer().fire());
    EXPECT_EQ(screen->ticksFlown(), 2);

    QTest::keyClick(screen, Qt::Key_Space);
    EXPECT_TRUE(
        screen->windowTitle().endsWith(QStringLiteral(" - paused (Space goes on, . steps)")))
        << screen->windowTitle().toStdString();
    EXPECT_FALSE(screen->tickTimer().fire()) << "paused: the clock does not tick";
    QTest::keyClick(screen, Qt::Key_Period);
    EXPECT_EQ(screen->ticksFlown(), 3) << "one step, one tick";
    QTest::keyClick(screen, Qt::Key_Up); // the arrows do nothing while watching
    QTest::keyClick(screen, Qt::Key_Space);
    EXPECT_TRUE(screen->windowTitle().endsWith(QStringLiteral(" - Space pauses")));

    for (int tick = 0; tick < 20000 && screen->isVisible(); ++tick)
        screen->tickTimer().fire();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(dialogs.messages.back(), QStringLiteral("level 9 failed."));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.ui().flightLabel->text(), QStringLiteral("Watched %1 on level 9.").arg(who));
    EXPECT_EQ(window.document().levels(), before);
    EXPECT_EQ(window.currentLevel(), 9);
    EXPECT_FALSE(window.document().modified());
}

// A test flight is kept as a tape: saved, it reads back press for press; watched, it plays in the
// flight screen to where the designer left it.
TEST(EditorWindow, ATestFlightIsKeptAsATapeToSaveAndWatchAgain)
{
    TempDir dir;
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    window.show();
    window.selectLevel(2);
    EXPECT_FALSE(window.ui().actionWatchFlight->isEnabled()) << "nothing flown yet";

    window.ui().actionFly->trigger();
    FlightScreen *flight = shownFlightScreen(QStringLiteral("Talvo - level 2"));
    ASSERT_NE(flight, nullptr);
    flight->tickTimer().setManual(true);
    for (int tick = 0; tick < 5; ++tick)
        flight->tickTimer().fire();
    QTest::keyClick(flight, Qt::Key_Up);
    for (int tick = 0; tick < 3; ++tick)
        flight->tickTimer().fire();
    QTest::keyClick(flight, Qt::Key_Left);
    flight->tickTimer().fire();
    QTest::keyClick(flight, Qt::Key_Escape);
    ASSERT_TRUE(window.isEnabled());
    ASSERT_TRUE(window.ui().actionWatchFlight->isEnabled());

    dialogs.saveAs = pathOf(dir.file("mine"));
    window.ui().actionSaveFlightTape->trigger();
    const TapeReading saved = readTape(test::readFileText(dir.file("mine.tape")));
    ASSERT_EQ(saved.error, "");
    EXPECT_EQ(saved.tape.level, 2);
    EXPECT_EQ(saved.tape.map, window.document().level(2));
    EXPECT_EQ(saved.tape.presses,
              (std::vector<KeyPress>{{5, kRecordedUp}, {8, kRecordedLeft}, {9, kRecordedEscape}}));
    EXPECT_EQ(saved.tape.ending.outcome, TapeOutcome::Quit);
    EXPECT_EQ(saved.tape.ending.ticks, 9);

    window.ui().actionWatchFlight->trigger();
    FlightScreen *watched = shownFlightScreen(QStringLiteral("Talvo - level 2 - the test flight"));
    ASSERT_NE(watched, nullptr);
    EXPECT_FALSE(window.isEnabled());
    watched->tickTimer().setManual(true);
    for (int tick = 0; tick < 20 && watched->isVisible(); ++tick)
        watched->tickTimer().fire();
    EXPECT_FALSE(watched->isVisible()) << "the watching ends where the flight was left";
    EXPECT_EQ(watched->ticksFlown(), 9);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.ui().flightLabel->text(),
              QStringLiteral("Watched the test flight on level 2."));
}

// The whole set's curve flies every level in the playtest slot the proof uses: an edit's proof
// waits its turn and never runs beside it; the level edited meanwhile is greyed as measured on
// its old map, and a click on the chart goes to a level.
TEST(EditorWindow, TheWholeSetsCurveSharesThePlaytestWithTheProofAndGreysEditedLevels)
{
    TempDir dir;
    const std::filesystem::path file = dir.file("rooms.dat");
    const TileMap room = levels::test::FixtureMap().open(1, 2, 8, 8).startPad(3, 4).goalPad(7, 8);
    // Level 4 has no pads: it cannot be flown, and the curve says so.
    std::vector<TileMap> rooms(10, room);
    rooms[4] = levels::test::FixtureMap().open(1, 2, 8, 8);
    ASSERT_EQ(writeLevelSetFile(pathOf(file), rooms), QString());
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    ASSERT_TRUE(window.openFile(pathOf(file)));
    window.ui().flightsSpin->setValue(10);
    emit window.ui().flightsSpin->editingFinished();
    ASSERT_TRUE(test::settleEverything(window));

    window.ui().actionPlaytestSet->trigger();
    SetCurveWindow *curve = window.setCurveWindow();
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->isVisible());
    EXPECT_EQ(curve->startButton().text(), QStringLiteral("&Cancel"));
    window.paintStroke({{5, 6}});
    ASSERT_TRUE(test::settleWhile(
        [&] { return window.proof().running() > 0 || window.proof().playtestingSet(); }, 120000));

    EXPECT_EQ(window.proof().peakPlaytests(), 1);
    EXPECT_EQ(curve->progressLabel().text(), QStringLiteral("10 of 10 levels measured"));
    EXPECT_EQ(curve->startButton().text(), QStringLiteral("&Playtest the Set"));
    EXPECT_TRUE(window.ui().playerTable->item(0, 1)->text().endsWith(QStringLiteral("of 10")))
        << "the edit's proof flew after the set's level in progress";
    EXPECT_EQ(curve->staleLabel().text(),
              QStringLiteral("Edited since measured: level 0. Its point is greyed until the set "
                             "is playtested again."));
    ASSERT_GT(curve->findingsList().count(), 0);
    EXPECT_TRUE(
        curve->findingsList().item(0)->text().startsWith(QStringLiteral("Level 4 was not flown: ")))
        << curve->findingsList().item(0)->text().toStdString();
    ASSERT_FALSE(curve->chartView().pixmap().isNull());

    QTest::mouseClick(&curve->chartView(), Qt::LeftButton, {}, levels::chartLevelBand(5).center());
    EXPECT_EQ(window.currentLevel(), 5);

    // Opened again, the window shows the curve it has; its button flies the set again.
    curve->close();
    window.ui().actionPlaytestSet->trigger();
    EXPECT_FALSE(window.proof().playtestingSet());
    EXPECT_EQ(curve->progressLabel().text(), QStringLiteral("10 of 10 levels measured"));
}

// Another set opened in the middle of a run, or after one, shows nothing of the run: no progress,
// nothing measured, and nothing of it arrives later.
TEST(EditorWindow, TheWholeSetsCurveOfAnotherSetShowsNothingOfTheLastSetsRun)
{
    TempDir dir;
    const std::vector<std::filesystem::path> files = {dir.file("rooms.dat"),
                                                      dir.file("more rooms.dat")};
    const TileMap room = levels::test::FixtureMap().open(1, 2, 8, 8).startPad(3, 4).goalPad(7, 8);
    for (const std::filesystem::path &file : files)
        ASSERT_EQ(writeLevelSetFile(pathOf(file), std::vector<TileMap>(10, room)), QString());
    ScriptedDialogs dialogs;
    EditorWindow window(dialogs);
    ASSERT_TRUE(window.openFile(pathOf(files[0])));
    window.ui().flightsSpin->setValue(10);
    emit window.ui().flightsSpin->editingFinished();
    ASSERT_TRUE(test::settleEverything(window));

    for (const bool runEnded : {false, true}) {
        SCOPED_TRACE(runEnded ? "after the run" : "during the run");
        window.ui().actionPlaytestSet->trigger();
        SetCurveWindow *curve = window.setCurveWindow();
        ASSERT_NE(curve, nullptr);
        if (runEnded) {
            ASSERT_TRUE(test::settleWhile(
                [&] { return window.proof().running() > 0 || window.proof().playtestingSet(); },
                120000));
            ASSERT_EQ(curve->progressLabel().text(), QStringLiteral("10 of 10 levels measured"));
        }
        ASSERT_TRUE(window.openFile(pathOf(files[runEnded ? 0 : 1])));
        ASSERT_TRUE(test::settleEverything(window));
        EXPECT_EQ(curve->progressLabel().text(), QString());
        EXPECT_EQ(curve->startButton().text(), QStringLiteral("&Playtest the Set"));
        ASSERT_EQ(curve->findingsList().count(), 1);
        EXPECT_EQ(curve->findingsList().item(0)->text(), QStringLiteral("Nothing measured yet."));
    }
}

} // namespace
} // namespace talvo::editor
