// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"
#include "toolkit/colors.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <sys/stat.h>

namespace talvo::test {
namespace {

using Lifecycle = Screens;

TEST_F(Lifecycle, MissingLevelFileShowsOneBoxAndEnds)
{
    // SetUp has already started the program with this path, so the loss is met only when Continue
    // starts the level.
    std::filesystem::remove(levelFile);
    int paintsWhileOpen = 0;
    dialogs.whileOpen = [&](const BoxCall &) {
        // Uncover the flight screen while the box is open: no second level start, no second box.
        flightScreen->repaint();
        // Runs the event loop while the box is open, so that a level start queued by the repaint
        // would happen now and be counted.
        QTest::qWait(10);
        ++paintsWhileOpen;
    };
    startFlight(briefingUi().continueButton);

    ASSERT_EQ(dialogs.calls.size(), 1u);
    // A second box would call whileOpen again, so a count of 1 also rules out a nested one.
    EXPECT_EQ(paintsWhileOpen, 1);
    EXPECT_EQ(dialogs.calls[0].kind, Box::Message);
    EXPECT_EQ(dialogs.calls[0].text,
              QStringLiteral("The Talvo.dat is missing, Talvo will terminate!"));
    // The flag was taken in ScriptedDialogs::open(), before whileOpen ran, so it shows the timer
    // as it was when the box opened.
    EXPECT_FALSE(dialogs.calls[0].timerEnabled) << "stopped before the box opens";
    EXPECT_TRUE(exitRequest().isRequested());
    EXPECT_FALSE(flightScreen->tickTimer().isEnabled());
    // Ready is set even though loading failed; it means the start has been dealt with, and it lets
    // the wait in startFlight() finish.
    EXPECT_TRUE(flightScreen->levelReady());
    EXPECT_EQ(flightScreen->windowTitle(), QStringLiteral("Talvo - level 0"));
    // The map stays as created, and the playfield shows the white back buffer.
    EXPECT_EQ(program->game().flight().map, TileMap{});
    EXPECT_TRUE(flightUi().playfield->hasFrame());
    EXPECT_EQ(flightScreen->scene().buffer().pixel(300, 300), qRgb(255, 255, 255));
}

// A level file the player named and the game cannot read is reported by its name and why; the
// file the game looked up for itself keeps its old words.
TEST_F(Lifecycle, ALevelFileThatCannotBeReadIsNamedWhenThePlayerNamedIt)
{
    const std::string missing = dir.file("mine.dat").string();
    const std::string folder = dir.path().string();
    // The file exists but three bytes are far less than one level's record, so opening succeeds
    // and reading fails.
    const std::string shortFile = dir.write("short.dat", {7, 7, 7}).string();
    struct Case
    {
        std::string path;
        LevelFileOrigin origin;
        Box box;
        std::string text;
        bool ends;
    };
    // The ends last: an exit request cannot be withdrawn.
    const Case cases[] = {
        {shortFile, LevelFileOrigin::LookedUp, Box::IoError, "Read beyond end of file", false},
        {shortFile, LevelFileOrigin::Named, Box::IoError,
         "The level file " + shortFile + " cannot be read: Read beyond end of file", false},
        {missing, LevelFileOrigin::LookedUp, Box::Message,
         "The Talvo.dat is missing, Talvo will terminate!", true},
        {missing, LevelFileOrigin::Named, Box::Message,
         "The level file " + missing + " cannot be read: no such file. Talvo will terminate!",
         true},
        {folder, LevelFileOrigin::Named, Box::Message,
         "The level file " + folder + " cannot be read: it is a directory. Talvo will terminate!",
         true},
    };
    // A file that is too short leaves the program running, while a missing file or a directory
    // ends it. The origin changes only the wording, never which of the two happens.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        dialogs.calls.clear();
        flightScreen->setLevelFile(QString::fromStdString(c.path), c.origin);
        startFlight(briefingUi().continueButton);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].kind, c.box);
        EXPECT_EQ(dialogs.calls[0].text.toStdString(), c.text);
        EXPECT_EQ(exitRequest().isRequested(), c.ends);
        // Puts the screens back as they were before Continue, however the case ended, so that the
        // next round can click the button again.
        flightScreen->hide();
        briefingScreen->show();
        if (exitRequest().isRequested())
            clearQuitRequest();
    }
}

TEST_F(Lifecycle, ShortLevelFileGoesBackToTheBriefingAndContinueRetries)
{
    // Level 0 flown and won, then level 1's record is cut short.
    dir.write(kLevelFileName, havenLevelFile(437 + 100));
    // The file now holds 537 bytes: the 437 of level 0's record and 100 of level 1's. It is
    // written to the path SetUp gave the flight screen, so nothing has to be set again.
    startFlight(briefingUi().continueButton);
    press(Qt::Key_Right);
    flyUntilEnd();
    ASSERT_EQ(record().level, 1);
    // Winning level 0 has already opened a box, so the error box is counted from here.
    const size_t boxesBefore = dialogs.calls.size();

    startFlight(briefingUi().continueButton); // takes the shield upgrade
    ASSERT_EQ(dialogs.calls.size(), boxesBefore + 1);
    EXPECT_EQ(dialogs.calls.back().kind, Box::IoError);
    EXPECT_EQ(dialogs.calls.back().text, QStringLiteral("Read beyond end of file"));
    EXPECT_FALSE(dialogs.calls.back().timerEnabled);
    EXPECT_FALSE(flightScreen->isVisible());
    EXPECT_TRUE(briefingScreen->isVisible());
    EXPECT_FALSE(exitRequest().isRequested());
    // The upgrade taken by Continue is kept (the last grade went from 6 to 5) though the level
    // never started. The final field is still false and turns true once level 1 really flies.
    EXPECT_EQ(record(), (CampaignRecord{1, 0, 6, 5, false}));
    EXPECT_FALSE(briefingUi().shieldUpgradeButton->isEnabled()) << "no second upgrade";

    // Mended file: Continue reads it afresh and flies level 1.
    dir.write(kLevelFileName, havenLevelFile());
    // Retrying must not take a second upgrade: the grade stays 5 in the record below.
    startFlight(briefingUi().continueButton);
    EXPECT_TRUE(flightScreen->levelReady());
    EXPECT_EQ(flightScreen->windowTitle(), QStringLiteral("Talvo - level 1"));
    EXPECT_EQ(record(), (CampaignRecord{1, 0, 6, 5, true}));
    EXPECT_EQ(program->game().flight().shield, 300);
}

TEST_F(Lifecycle, ClosingEitherWindowEnds)
{
    // No flight has been started, so this covers the briefing screen; the next test closes the
    // flight screen.
    briefingScreen->close();
    EXPECT_TRUE(exitRequest().isRequested());
    // Closing the window skips the confirmation that the exit button asks for.
    EXPECT_TRUE(dialogs.calls.empty()) << "no question asked";
}

TEST_F(Lifecycle, ClosingTheFlightScreenMidLevelEnds)
{
    startFlight(briefingUi().continueButton);
    flightScreen->close();
    EXPECT_TRUE(exitRequest().isRequested());
    EXPECT_FALSE(flightScreen->isVisible());
    // A timer left running would go on ticking a flight whose screen is hidden.
    EXPECT_FALSE(flightScreen->tickTimer().isEnabled());
}

TEST_F(Lifecycle, EscapeEndsTheProgramWhileFuelRemains)
{
    startFlight(briefingUi().continueButton);
    press(Qt::Key_Escape);
    EXPECT_TRUE(exitRequest().isRequested());
    // No arrow was pressed and no tick fired, so the gauge must show the full 150 of a new flight.
    EXPECT_EQ(flightUi().fuelGauge->progress(), 150) << "the handler ran to its end";
}

// A few flows with the real message boxes, answered through the active modal widget.
class RealBoxes : public ::testing::Test
{
protected:
    // Unlike Screens, this sets neither a level file nor a seed; a test that flies or fails to
    // load names its own file. The clock is manual here too, so ticks come only from fire().
    void SetUp() override
    {
        briefingScreen = &program.briefingScreen();
        flightScreen = &program.flightScreen();
        flightScreen->tickTimer().setManual(true);
        program.start();
    }
    void TearDown() override
    {
        flightScreen->hide();
        briefingScreen->hide();
        if (exitRequest().isRequested())
            clearQuitRequest();
    }
    ExitRequest &exitRequest() { return program.exitRequest(); }

    // Presses a button of the next modal box once it is open; records what the box said.
    void answerNextBox(QMessageBox::StandardButton button)
    {
        // Call this before the action that opens the box. A real box blocks its caller in an event
        // loop of its own, and the zero timer fires inside that loop.
        QTimer::singleShot(0, [this, button] { answer(button); });
    }
    void answer(QMessageBox::StandardButton button)
    {
        // The cast gives null both when nothing modal is open and when the modal widget is no
        // message box. Either way it looks again every 10 ms, so the answer may be queued well
        // ahead of the box.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, [this, button] { answer(button); });
            return;
        }
        // Recorded before the click, which closes the box. The button asked for must be one the
        // box offers, since QMessageBox::button() returns null for others.
        seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
        box->button(button)->click();
    }

    struct Seen
    {
        QString title, text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    // Grows over the whole test, so an index counts the boxes since its start.
    std::vector<Seen> seen;
    Program program; // with the real message boxes
    BriefingScreen *briefingScreen = nullptr;
    FlightScreen *flightScreen = nullptr;
};

TEST_F(RealBoxes, ExitConfirmation)
{
    answerNextBox(QMessageBox::No);
    // click() returns only after the box is closed, so seen can be checked at once without
    // waiting.
    briefingScreen->ui().exitButton->click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Confirm"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Exit program"));
    EXPECT_EQ(seen[0].icon, QMessageBox::Question);
    EXPECT_EQ(seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_FALSE(exitRequest().isRequested());

    // The same button again, to show that answering No left it working.
    answerNextBox(QMessageBox::Yes);
    briefingScreen->ui().exitButton->click();
    EXPECT_TRUE(exitRequest().isRequested());
}

TEST_F(RealBoxes, StatusSquareAndMissingFile)
{
    answerNextBox(QMessageBox::Ok);
    // The box opens on the press itself; no release is sent.
    QTest::mousePress(briefingScreen->ui().sensorSquare3, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Information"));
    EXPECT_EQ(seen[0].icon, QMessageBox::Information);
    EXPECT_EQ(seen[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(seen[0].text, QStringLiteral("No upgrade available."));

    // A fresh directory with nothing written to it, so the path below names a file that does not
    // exist.
    TempDir empty;
    flightScreen->setLevelFile(QString::fromStdString(empty.file(kLevelFileName).string()));
    answerNextBox(QMessageBox::Ok);
    briefingScreen->ui().continueButton->click();
    // Loading may run after click() has returned, so the second box is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000));
    EXPECT_EQ(seen[1].title, QStringLiteral("Talvo"));
    EXPECT_EQ(seen[1].text, QStringLiteral("The Talvo.dat is missing, Talvo will terminate!"));
    EXPECT_EQ(seen[1].icon, QMessageBox::NoIcon) << "a plain notice";
    EXPECT_EQ(seen[1].buttons, QMessageBox::Ok);
    EXPECT_TRUE(exitRequest().isRequested());
}

// The level ends and the missing upgrade are plain notices too: no icon, the application's
// title, one OK button.
TEST_F(RealBoxes, LevelEndNoticesArePlain)
{
    TempDir dir;
    flightScreen->setLevelFile(
        QString::fromStdString(dir.write(kLevelFileName, havenLevelFile()).string()));
    struct Case
    {
        int key;
        const char *text;
    };
    // The loss comes first because it keeps the campaign on level 0. In the other order the win
    // would move on to level 1 and the second text would name that level.
    for (const Case &c :
         {Case{Qt::Key_Left, "level 0 failed."}, Case{Qt::Key_Right, "level 0 completed."}}) {
        briefingScreen->ui().continueButton->click();
        ASSERT_TRUE(flightScreen->isVisible());
        QTest::keyClick(flightScreen, Qt::Key(c.key));
        // Queued before the ticks because the notice opens inside fire(), which does not return
        // until the box is answered.
        answerNextBox(QMessageBox::Ok);
        // The limit keeps a flight that never ends from hanging the test; each fire() must still
        // deliver a tick.
        for (int ticks = 0; flightScreen->isVisible() && ticks < 500; ++ticks)
            ASSERT_TRUE(flightScreen->tickTimer().fire());
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().text, QString::fromLatin1(c.text));
        EXPECT_EQ(seen.back().title, QStringLiteral("Talvo"));
        EXPECT_EQ(seen.back().icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen.back().buttons, QMessageBox::Ok);
    }

    // An upgrade is due; with none checked, Continue reminds.
    briefingScreen->ui().shieldUpgradeButton->setAutoExclusive(false);
    // Qt does not let the checked button of an auto-exclusive group be unchecked, so exclusivity
    // is lifted for this one call and then restored.
    briefingScreen->ui().shieldUpgradeButton->setChecked(false);
    briefingScreen->ui().shieldUpgradeButton->setAutoExclusive(true);
    answerNextBox(QMessageBox::Ok);
    briefingScreen->ui().continueButton->click();
    EXPECT_EQ(seen.back().text, QStringLiteral("Don't forget the upgrade"));
    EXPECT_EQ(seen.back().title, QStringLiteral("Talvo"));
    EXPECT_EQ(seen.back().icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.back().buttons, QMessageBox::Ok);
}

TEST_F(RealBoxes, InputOutputErrorBoxEndsWithAFullStop)
{
    TempDir dir;
    // An empty file is present but has no first record, so this is a read error and not the
    // missing-file notice.
    dir.write(kLevelFileName, {});
    flightScreen->setLevelFile(QString::fromStdString(dir.file(kLevelFileName).string()));
    answerNextBox(QMessageBox::Ok);
    briefingScreen->ui().continueButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 5000));
    EXPECT_EQ(seen[0].title, QStringLiteral("Talvo"));
    // The screens pass the text without the full stop, as the scripted tests see it; the real box
    // adds it.
    EXPECT_EQ(seen[0].text, QStringLiteral("Read beyond end of file."));
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical) << "the error box of an input/output error";
    EXPECT_EQ(seen[0].buttons, QMessageBox::Ok);
    // seen is filled while the box is still open, so the return to the briefing needs a wait of
    // its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return briefingScreen->isVisible(); }, 5000));
}

} // namespace
} // namespace talvo::test
