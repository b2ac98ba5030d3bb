// SPDX-License-Identifier: GPL-3.0-or-later
// The real window driven by a seeded random sequence of everything a person can do in it, with
// what a designer relies on checked after every step. TALVO_MONKEY_SEED and TALVO_MONKEY_STEPS
// set the run; each step is named on the terminal before it runs and a failure names its seed
// and step, so a run that fails or dies can be repeated to the step.
#include "editor/leveldocument.h"
#include "editor/levelfiles.h"
#include "editor/mapview.h"
#include "scripteddialogs.h"
#include "support/tempdir.h"
#include "ui_editorwindow.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace talvo::editor {
namespace {

using test::pathOf;
using test::ScriptedDialogs;
using test::settleCheck;
using test::settleProof;
using test::TempDir;

// Runs a random walk through the editor window and checks the window and its document after each
// step. The test body sets up a private directory, scripted dialogs and the window, then lets the
// Monkey choose one weighted action at a time. The random choices come from one generator, so the
// number and order of its draws decide what a seed plays. Between actions the background proof
// gets a varying amount of time. The checks compare what the window shows with the document, and
// now and then undo the whole history and redo it.
constexpr uint64_t kDefaultSeed = 1;
constexpr int32_t kDefaultSteps = 120;

// A variable that is unset or not a whole number gives the fallback, since toLongLong then clears
// ok.
int64_t fromEnvironment(const char *name, int64_t fallback)
{
    bool ok = false;
    const qlonglong value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// Holds the generator and one piece of expected state: the set as it stood when the history was
// last empty. The window, dialogs and directory are references and must outlive it.
class Monkey
{
public:
    Monkey(uint64_t seed, EditorWindow &window, ScriptedDialogs &dialogs, const TempDir &dir)
        : m_random(seed), m_window(window), m_dialogs(dialogs), m_dir(dir)
    {
        m_opened = window.document().levels();
    }

    // One random action; returns what it did, for the failure message.
    std::string step()
    {
        // The answers are set before the action, because a dialog may ask for them while the
        // action is still running.
        m_dialogs.defaultAnswer = chance(2);
        m_dialogs.unsaved = EditorDialogs::Unsaved(number(0, 2));
        const std::string done = act();
        letTheProofRun();
        return done;
    }

    // What a designer relies on, whatever the step did.
    void checkInvariants()
    {
        checkPaletteShowsTheBrush();
        checkOneOfEachProofAtATime();
        // The findings are compared only if this step waited for the check to end. Otherwise the
        // list may still be on its way.
        if (m_checked && m_window.isVisible())
            checkFindingsAreForTheMapOnScreen();
        // Done after each step so that a newly opened set is noted while its history is still
        // empty, before the next edit.
        noteAdoptedSet();
    }

    // Undoes every edit since the set was opened, compares, and redoes as many.
    void checkUndoReachesTheOpenedSet()
    {
        if (m_window.isHidden())
            return;
        // A copy, since the undos below change the document's own levels.
        const std::vector<TileMap> now = m_window.document().levels();
        int32_t undone = 0;
        for (; m_window.document().canUndo(); ++undone)
            m_window.ui().actionUndo->trigger();
        EXPECT_EQ(m_window.document().levels(), m_opened)
            << "undoing every edit does not give back the set as it was opened";
        // Redoes exactly as many as were undone, not all there are. If two of five edits were
        // already undone, this undoes three and redoes three, and leaves the two for later steps.
        for (; undone > 0; --undone)
            m_window.ui().actionRedo->trigger();
        EXPECT_EQ(m_window.document().levels(), now) << "redoing every edit does not come back";
    }

private:
    int32_t number(int32_t low, int32_t high)
    {
        // Both ends are included. The standard fixes the output of the engine but not of the
        // distribution, so a seed repeats a run only with the same standard library.
        return std::uniform_int_distribution<int32_t>(low, high)(m_random);
    }
    // chance(2) is true half the time, chance(3) one time in three.
    bool chance(int32_t oneIn) { return number(1, oneIn) == 1; }
    // Braces evaluate from left to right, so the column is drawn before the row and a seed gives
    // the same spots each time.
    Spot anySpot() { return {number(0, kColumns - 1), number(0, kRows - 1)}; }
    static std::string at(Spot spot)
    {
        return " at " + std::to_string(spot.column) + "," + std::to_string(spot.row);
    }
    MapView &view() { return m_window.mapView(); }
    Ui::EditorWindow &ui() { return m_window.ui(); }

    std::string act()
    {
        // With the window hidden, starting it again is the only action, so the others can count on
        // a visible window when they begin.
        if (m_window.isHidden()) {
            // A closed editor is started again; like any start it proves the level it shows.
            m_window.show();
            m_window.selectLevel(m_window.currentLevel());
            return "start the editor again";
        }
        using Action = std::string (Monkey::*)();
        // The numbers are weights and add up to 68, so a weight of 8 comes up 8 times in 68.
        // Changing an entry or the order changes what existing seeds play.
        static const std::pair<Action, int32_t> actions[] = {
            {&Monkey::paintCode, 8},   {&Monkey::paintFromPalette, 8},
            {&Monkey::drag, 6},        {&Monkey::fill, 4},
            {&Monkey::placePad, 5},    {&Monkey::pick, 4},
            {&Monkey::undo, 6},        {&Monkey::redo, 3},
            {&Monkey::switchLevel, 4}, {&Monkey::reorder, 2},
            {&Monkey::importText, 2},  {&Monkey::exportText, 1},
            {&Monkey::open, 2},        {&Monkey::newSet, 1},
            {&Monkey::close, 1},       {&Monkey::flyAndLeave, 2},
            {&Monkey::zoom, 2},        {&Monkey::playtestSettings, 2},
            {&Monkey::save, 2},        {&Monkey::chooseTool, 2},
            {&Monkey::toggleView, 1},
        };
        int32_t total = 0;
        for (const auto &[action, weight] : actions)
            total += weight;
        // Walks the table, taking off each weight passed. A roll of 17 becomes 9 and then 1, which
        // is below the 6 of drag.
        int32_t roll = number(0, total - 1);
        for (const auto &[action, weight] : actions) {
            if (roll < weight)
                return (this->*action)();
            roll -= weight;
        }
        // Not reached while the roll stays below the sum of the weights; it only gives the
        // function a return on each path.
        return {};
    }

    std::string paintCode()
    {
        // The whole range of a byte, including codes that have no picture and no palette entry.
        const int32_t code = number(0, 255);
        ui().codeSpin->setValue(code);
        ui().codeButton->click();
        const Spot spot = anySpot();
        QTest::mouseClick(&view(), Qt::LeftButton, {}, view().centreOf(spot));
        return "paint code " + std::to_string(code) + at(spot);
    }

    std::string paintFromPalette()
    {
        // The palette also lists the pads, so this may place a whole pad instead of one tile.
        const int32_t row = number(0, ui().paletteList->count() - 1);
        ui().paletteList->setCurrentRow(row);
        const Spot spot = anySpot();
        QTest::mouseClick(&view(), Qt::LeftButton, {}, view().centreOf(spot));
        return "paint palette entry " + std::to_string(row) + at(spot);
    }

    std::string drag()
    {
        Spot spot = anySpot();
        const std::string from = at(spot);
        QTest::mousePress(&view(), Qt::LeftButton, {}, view().centreOf(spot));
        // One to six moves, each to any cell of the map, so consecutive points are seldom
        // neighbours. The count is drawn once, when the loop starts.
        for (int32_t i = number(1, 6); i > 0; --i) {
            spot = anySpot();
            QTest::mouseMove(&view(), view().centreOf(spot));
        }
        // Released where the last move ended, so the release adds no new cell to the drag.
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, view().centreOf(spot));
        return "drag from" + from + " to" + at(spot);
    }

    std::string fill()
    {
        ui().actionFill->trigger();
        // The two corners come in any order and may be the same cell.
        const Spot from = anySpot();
        const Spot to = anySpot();
        QTest::mousePress(&view(), Qt::LeftButton, {}, view().centreOf(from));
        QTest::mouseMove(&view(), view().centreOf(to));
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, view().centreOf(to));
        return "fill from" + at(from) + " to" + at(to);
    }

    std::string placePad()
    {
        const bool goal = chance(2);
        // Matched by the exact text, so renaming the palette entries means changing this too:
        // front() needs a non-empty list.
        const auto found = ui().paletteList->findItems(
            goal ? QStringLiteral("goal pad") : QStringLiteral("start pad"), Qt::MatchExactly);
        ui().paletteList->setCurrentItem(found.front());
        // Chosen explicitly because an earlier step may have left the fill or pick tool active.
        ui().actionPaint->trigger();
        // Anywhere, the map's edges included, where half the pad would hang off it.
        const Spot spot =
            chance(3) ? Spot{number(0, 1) * (kColumns - 1), number(0, kRows - 1)} : anySpot();
        QTest::mouseClick(&view(), Qt::LeftButton, {}, view().centreOf(spot));
        return std::string(goal ? "place the goal pad" : "place the start pad") + at(spot);
    }

    std::string pick()
    {
        const Spot spot = anySpot();
        if (chance(2)) {
            QTest::mouseClick(&view(), Qt::RightButton, {}, view().centreOf(spot));
            return "pick with the right button" + at(spot);
        }
        ui().actionPick->trigger();
        QTest::mouseClick(&view(), Qt::LeftButton, {}, view().centreOf(spot));
        return "pick with the tool" + at(spot);
    }

    std::string undo()
    {
        // QAction::trigger does nothing while the action is disabled, so a step without history to
        // undo can pass without effect.
        ui().actionUndo->trigger();
        return "undo";
    }

    std::string redo()
    {
        ui().actionRedo->trigger();
        return "redo";
    }

    std::string switchLevel()
    {
        switch (number(0, 2)) {
        case 0:
            ui().actionNextLevel->trigger();
            return "next level";
        case 1:
            ui().actionPreviousLevel->trigger();
            return "previous level";
        default: {
            // Jumps to any level, the current one included, where the other two cases move by one.
            const int32_t row = number(0, kLevelCount - 1);
            ui().levelList->setCurrentRow(row);
            return "choose level " + std::to_string(row);
        }
        }
    }

    std::string reorder()
    {
        if (chance(2)) {
            ui().actionMoveLevelUp->trigger();
            return "move the level up";
        }
        ui().actionMoveLevelDown->trigger();
        return "move the level down";
    }

    std::string importText()
    {
        // Starts from valid text of any level, so that the damage below leaves much of the format
        // intact.
        std::string text = m_window.document().exportLevel(number(0, kLevelCount - 1), "monkey");
        std::string kind = "an exported level";
        switch (number(0, 2)) {
        case 0:
            // The length may be anything from zero to the full text, so an empty file and an
            // undamaged one both occur.
            text.resize(size_t(number(0, int32_t(text.size()))));
            kind = "a truncated level text";
            break;
        case 1:
            for (char &c : text) {
                // Damages about one byte in forty, and the new value may happen to equal the old
                // one.
                if (chance(40))
                    c = char(number(0, 255));
            }
            kind = "a level text with random bytes";
            break;
        // The text stays whole, so this case is an import without faults.
        default:
            break;
        }
        m_dialogs.openAs = pathOf(m_dir.write("import.txt", {text.begin(), text.end()}));
        ui().actionImportLevel->trigger();
        return "import " + kind;
    }

    std::string exportText()
    {
        m_dialogs.saveAs = pathOf(m_dir.file("export.txt"));
        ui().actionExportLevel->trigger();
        return "export the level";
    }

    std::string open()
    {
        // The vector starts out as zeros, which is why the second case has nothing to fill in.
        std::vector<unsigned char> bytes(4370);
        std::string kind;
        switch (number(0, 3)) {
        case 0:
            for (unsigned char &byte : bytes)
                byte = static_cast<unsigned char>(number(0, 255));
            kind = "random bytes";
            break;
        case 1:
            kind = "zeros";
            break;
        case 2:
            // At most 4369 bytes, so the file is at least one byte short.
            bytes.resize(size_t(number(0, 4369)));
            kind = "a truncated file";
            break;
        default:
            // Before the first save, or after a save step removed the file, there is nothing to
            // reopen. The call then rolls again until another case comes up.
            if (!std::filesystem::exists(m_dir.file("saved.dat")))
                return open();
            m_dialogs.openAs = pathOf(m_dir.file("saved.dat"));
            ui().actionOpen->trigger();
            return "open the set saved before";
        }
        m_dialogs.openAs = pathOf(m_dir.write("opened.dat", bytes));
        ui().actionOpen->trigger();
        return "open a file of " + kind;
    }

    std::string newSet()
    {
        ui().actionNew->trigger();
        return "new set";
    }

    std::string close()
    {
        // With unsaved edits the window may ask first and stay open, depending on the answer drawn
        // for this step. If it does close, the next step starts it again.
        m_window.close();
        return "close the window";
    }

    std::string flyAndLeave()
    {
        ui().actionFly->trigger();
        // The flight is a top-level window of its own, found by its title. Escape ends it, and the
        // editor must then be enabled again.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != &m_window && top->isVisible() &&
                top->windowTitle().startsWith(QStringLiteral("Talvo - level")))
                QTest::keyClick(top, Qt::Key_Escape);
        }
        EXPECT_TRUE(m_window.isEnabled()) << "the window is still disabled after the flight";
        return "fly and leave";
    }

    std::string zoom()
    {
        if (chance(2)) {
            ui().actionZoomIn->trigger();
            return "zoom in";
        }
        ui().actionZoomOut->trigger();
        return "zoom out";
    }

    std::string playtestSettings()
    {
        if (chance(2)) {
            ui().gradesCombo->setCurrentIndex(number(0, 1));
            return "choose grades";
        }
        ui().flightsSpin->setValue(number(10, 20));
        // setValue does not emit editingFinished, which a person causes with Enter or by leaving
        // the field, so it is emitted by hand.
        emit ui().flightsSpin->editingFinished();
        return "set the flights";
    }

    std::string save()
    {
        // Whichever of the two the save writes is there afterwards, and only then.
        const std::filesystem::path targets[] = {m_dir.file("saved.dat"), m_dir.file("opened.dat")};
        // With both files gone beforehand, one that exists afterwards was written by this save.
        // Removing a file that is not there is no error.
        for (const auto &target : targets)
            std::filesystem::remove(target);
        // Set for plain Save as well, which may also have to ask for a name.
        m_dialogs.saveAs = pathOf(targets[0]);
        const bool saveAs = chance(2);
        (saveAs ? ui().actionSaveAs : ui().actionSave)->trigger();
        // If the save was called off, neither file exists and nothing is compared. Otherwise the
        // document must count as unmodified and the file must read back equal.
        for (const auto &target : targets) {
            if (std::filesystem::exists(target)) {
                EXPECT_FALSE(m_window.document().modified());
                EXPECT_EQ(readLevelSetFile(pathOf(target)).levels, m_window.document().levels())
                    << "the saved set does not reopen equal";
            }
        }
        return saveAs ? "save as" : "save";
    }

    std::string chooseTool()
    {
        switch (number(0, 2)) {
        case 0:
            ui().actionPaint->trigger();
            return "the paint tool";
        case 1:
            ui().actionFill->trigger();
            return "the fill tool";
        default:
            ui().actionPick->trigger();
            return "the pick tool";
        }
    }

    std::string toggleView()
    {
        if (chance(2)) {
            ui().actionShowRoute->toggle();
            return "show or hide the route";
        }
        ui().actionShowHeatMap->toggle();
        return "show or hide the heat map";
    }

    // The proof runs on while a person works: sometimes to its end, mostly cut off by the next
    // action after a moment.
    void letTheProofRun()
    {
        // Of 40 rolls, 1 waits for the whole proof, 2 to 8 wait for the check only, and the other
        // 32 just run the event loop for up to 30 milliseconds.
        const int32_t roll = number(1, 40);
        // True for roll 1 as well, since the findings are compared after a whole proof too.
        m_checked = roll <= 8;
        if (roll == 1)
            ASSERT_TRUE(settleProof(m_window)) << "the proof did not end";
        else if (m_checked)
            ASSERT_TRUE(settleCheck(m_window)) << "the check did not end";
        else
            QTest::qWait(number(0, 30));
    }

    void checkPaletteShowsTheBrush()
    {
        const QListWidgetItem *item = ui().paletteList->currentItem();
        const Brush &brush = m_window.brush();
        // The item carries the brush's kind under UserRole and its code one role higher. Both must
        // match, as all pad pieces and tiles are told apart by the two together.
        if (item) {
            EXPECT_EQ(item->data(Qt::UserRole).toInt(), int(brush.kind))
                << "the highlighted palette entry is not what the next paint puts down";
            EXPECT_EQ(item->data(Qt::UserRole + 1).toInt(), int(brush.code))
                << "the highlighted palette entry is not what the next paint puts down";
        } else {
            // Only a code the palette has no entry for leaves it without a highlight.
            EXPECT_EQ(brush.kind, Brush::Kind::Tile);
            EXPECT_GE(brush.code, 16) << "the palette has an entry for this brush, not shown";
        }
    }

    void checkOneOfEachProofAtATime()
    {
        // Peaks rather than current counts, so an overlap that began and ended between two steps
        // still shows.
        EXPECT_LE(m_window.proof().peakChecks(), 1) << "more than one check ran at a time";
        EXPECT_LE(m_window.proof().peakPlaytests(), 1) << "more than one playtest ran at a time";
    }

    void checkFindingsAreForTheMapOnScreen()
    {
        const int32_t slot = m_window.currentLevel();
        // Works the findings out afresh from the document, for the same slot, and expects the same
        // messages in the same order as in the list.
        const CheckFindings expected = checkLevel(m_window.document().level(slot), slot);
        QStringList shown;
        for (int32_t row = 0; row < ui().problemList->count(); ++row)
            shown << ui().problemList->item(row)->text();
        QStringList wanted;
        for (const Problem &problem : expected.problems)
            wanted << QString::fromStdString(problem.message);
        EXPECT_EQ(shown, wanted) << "the findings shown are not those of the map on screen";
    }

    // A set newly opened or made has no history: undoing must come back to it.
    void noteAdoptedSet()
    {
        // Both must be empty. After undoing every edit canUndo is false too, but the redo history
        // shows that the set is not a new one.
        if (!m_window.document().canUndo() && !m_window.document().canRedo())
            m_opened = m_window.document().levels();
    }

    std::mt19937_64 m_random;
    EditorWindow &m_window;
    ScriptedDialogs &m_dialogs;
    const TempDir &m_dir;
    std::vector<TileMap> m_opened;
    // Set anew by letTheProofRun in each step, so it never speaks for an earlier map.
    bool m_checked = false; // the check of the map on screen has reported
};

TEST(EditorMonkey, EveryActionKeepsWhatADesignerReliesOn)
{
    const auto seed = uint64_t(fromEnvironment("TALVO_MONKEY_SEED", kDefaultSeed));
    const auto steps = int32_t(fromEnvironment("TALVO_MONKEY_STEPS", kDefaultSteps));
    // Declared first and so destroyed last, after the window and the environment settings that
    // point into it.
    TempDir dir;
    // The window's own files (recovery, the default save place) stay inside the run.
    const test::ScopedEnvironment stateHome("XDG_STATE_HOME", dir.file("state"));
    // Like the state directory, set before the window is built, so that the window sees the
    // private paths from the start.
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", dir.file("data"));
    const test::ScopedEnvironment configHome("XDG_CONFIG_HOME", dir.file("config"));
    // The window and the Monkey both work with this object, so it is declared ahead of them and
    // outlives them.
    ScriptedDialogs dialogs;
    dialogs.strict = false;
    EditorWindow window(dialogs);
    window.show();
    // Ten is also the lowest count the settings step picks later.
    window.ui().flightsSpin->setValue(10);
    Monkey monkey(seed, window, dialogs, dir);
    // Stops at the first failing step, since later ones would only report the consequences.
    for (int32_t step = 1; step <= steps && !::testing::Test::HasFailure(); ++step) {
        // Gives the current step as the number of steps, so running with these two values ends at
        // the step that failed.
        const std::string where = "TALVO_MONKEY_SEED=" + std::to_string(seed) +
                                  " TALVO_MONKEY_STEPS=" + std::to_string(step);
        SCOPED_TRACE(where);
        // On the terminal before the step, so that a run that dies in it names the step.
        std::fprintf(stderr, "%s\n", where.c_str());
        const std::string action = monkey.step();
        std::fprintf(stderr, "  %s\n", action.c_str());
        // Added once the action is known, so a failed invariant names both the run and what was
        // just done.
        SCOPED_TRACE(action);
        monkey.checkInvariants();
        // With 120 steps this runs after 50, 100 and 120. It draws no random numbers, so it does
        // not shift the actions that follow.
        if (step % 50 == 0 || step == steps)
            monkey.checkUndoReachesTheOpenedSet();
    }
    // Replaces the last random answer, so that unsaved edits cannot keep the window from closing.
    dialogs.unsaved = EditorDialogs::Unsaved::Discard;
    EXPECT_TRUE(window.close());
}

} // namespace
} // namespace talvo::editor
