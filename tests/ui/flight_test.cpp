// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"
#include "model/levelparams.h"
#include "toolkit/colors.h"

namespace talvo::test {
namespace {

using FlightScreen = Screens;

// Starts from a fresh campaign, so the numbers are those of the lowest grades: 150 units of fuel
// and shield and no turbo. The gauge reads 25% because a full tank at the best fuel grade holds
// 600. The upgrade is already marked as due, though the flight has only begun.
TEST_F(FlightScreen, ContinueStartsLevelZero)
{
    EXPECT_FALSE(flightScreen->isVisible());
    startFlight(briefingUi().continueButton);

    EXPECT_TRUE(flightScreen->isVisible());
    EXPECT_FALSE(briefingScreen->isVisible());
    EXPECT_EQ(flightScreen->windowTitle(), QStringLiteral("Talvo - level 0"));
    EXPECT_TRUE(flightScreen->tickTimer().isEnabled());
    EXPECT_TRUE(record().upgradeDue);
    EXPECT_TRUE(dialogs.calls.empty());

    EXPECT_EQ(flightUi().fuelGauge->progress(), 150);
    EXPECT_EQ(flightUi().fuelGauge->text(), QStringLiteral("25%"));
    EXPECT_EQ(flightUi().fuelGauge->foreColor(), kColorGreen);
    EXPECT_EQ(flightUi().shieldGauge->progress(), 150);
    EXPECT_EQ(flightUi().shieldGauge->foreColor(), kColorGreen);
    EXPECT_EQ(flightUi().turboIndicator->brushColor(), BgrColor(13816530));
    EXPECT_EQ(flightUi().turboStateLabel->text(), QStringLiteral("Off"));
    EXPECT_FALSE(briefingUi().turboHintLine1->isHidden());
    for (Shape *square :
         {flightUi().sensorSquare1, flightUi().sensorSquare2, flightUi().sensorSquare3,
          flightUi().fuelSquare1, flightUi().fuelSquare2, flightUi().fuelSquare3,
          flightUi().shieldSquare1, flightUi().shieldSquare2, flightUi().shieldSquare3})
        EXPECT_EQ(square->brushColor(), kColorWhite);

    // The map, the vessel and the first frame are in place.
    EXPECT_EQ(program->game().flight().vessel.x, 129);
    EXPECT_EQ(program->game().flight().vessel.y, 129);
    // The index of the last bot, counted from 0: level 0 has sixteen.
    EXPECT_EQ(program->game().flight().lastBot, 15);
    EXPECT_TRUE(flightUi().playfield->hasFrame());
}

// Each fuel step adds 150 units: grade 6 gives 150, grade 5 gives 300, grade 4 gives 450 and grade
// 3 gives 600. The turbo is on from grade 4 downwards, and the briefing's hints about it are
// hidden from there on.
TEST_F(FlightScreen, TurboIndicatorAndHintFollowTheFuelGrade)
{
    struct Case
    {
        int32_t fuelGrade;
        BgrColor fill;
        const char *text;
        bool hint;
        int32_t fuel;
    };
    for (const Case &c : {Case{6, 13816530, "Off", true, 150}, Case{5, 12895974, "Off", true, 300},
                          Case{4, 5592575, "On", false, 450}, Case{3, 5592575, "On", false, 600}}) {
        program->resumeGame(CampaignRecord{0, 0, c.fuelGrade, 6, false});
        startFlight(briefingUi().continueButton);
        EXPECT_EQ(flightUi().turboIndicator->brushColor(), c.fill) << c.fuelGrade;
        EXPECT_EQ(flightUi().turboStateLabel->text(), QString::fromLatin1(c.text)) << c.fuelGrade;
        EXPECT_EQ(briefingUi().turboHintLine1->isHidden(), !c.hint) << c.fuelGrade;
        EXPECT_EQ(briefingUi().turboHintLine2->isHidden(), !c.hint) << c.fuelGrade;
        EXPECT_EQ(flightUi().fuelGauge->progress(), c.fuel) << c.fuelGrade;
        // Goes back to the briefing without ending the flight, so that Continue can start the next
        // case.
        flightScreen->hide();
        briefingScreen->show();
    }
}

TEST_F(FlightScreen, PushesCostFuelAndTicksMoveTheVessel)
{
    startFlight(briefingUi().continueButton);
    press(Qt::Key_Right);
    EXPECT_EQ(program->game().flight().vessel.dx, 1);
    EXPECT_EQ(flightUi().fuelGauge->progress(), 149);
    press(Qt::Key_Right); // refused without the turbo: no cost
    EXPECT_EQ(flightUi().fuelGauge->progress(), 149);

    const int32_t x = program->game().flight().vessel.x;
    // copy() takes pixels of its own, so drawing the next frames cannot change the picture they
    // are compared with.
    const QImage before = flightScreen->scene().buffer().copy();
    ASSERT_TRUE(flightScreen->tickTimer().fire());
    ASSERT_TRUE(flightScreen->tickTimer().fire());
    // The vessel moves by dx each tick: a speed of 1 over two ticks makes 2.
    EXPECT_EQ(program->game().flight().vessel.x, x + 2);
    EXPECT_NE(flightScreen->scene().buffer(), before) << "each tick composes a new frame";

    // A key with no meaning shows the gauge again; nothing else changes.
    press(Qt::Key_A);
    EXPECT_EQ(program->game().flight().vessel.dx, 1);
    EXPECT_EQ(flightUi().fuelGauge->progress(), 149);
}

TEST_F(FlightScreen, FuelColourAndTheEmptyTank)
{
    startFlight(briefingUi().continueButton);
    // Left and right in turn cost a unit each and leave the vessel at rest: 150 down to 46.
    auto burn = [&](int units) {
        // Even turns push left and odd ones right, so an even number of units from rest ends at
        // rest, as 104 does here.
        for (int i = 0; i < units; ++i)
            press(i % 2 ? Qt::Key_Right : Qt::Key_Left);
    };
    burn(104);
    ASSERT_EQ(program->game().flight().fuel, 46);
    EXPECT_EQ(flightUi().fuelGauge->foreColor(), kColorPurple);
    // Takes the fuel from 46 to 45, still purple. The push up that follows cancels the movement
    // and leaves 44, the first value shown in red.
    press(Qt::Key_Down);
    EXPECT_EQ(flightUi().fuelGauge->foreColor(), kColorPurple);
    press(Qt::Key_Up);
    EXPECT_EQ(flightUi().fuelGauge->progress(), 44);
    EXPECT_EQ(flightUi().fuelGauge->foreColor(), kColorRed);

    burn(44);
    ASSERT_EQ(program->game().flight().fuel, 0);
    // After 43 of the 44 pushes dx is -1 with one unit left. The last push, to the right, would
    // bring it to 0, but with the tank now empty it ends at 1.
    EXPECT_EQ(program->game().flight().vessel.dx, 1) << "the last unit never leaves it at rest";
    const Flight before = program->game().flight();
    // A false reading set on purpose: the true fuel is 0, so a key that refreshed the gauge would
    // replace the 44.
    flightUi().fuelGauge->setProgress(44);
    for (int key : {Qt::Key_Left, Qt::Key_Escape, Qt::Key_B})
        press(key);
    EXPECT_EQ(program->game().flight(), before);
    EXPECT_EQ(flightUi().fuelGauge->progress(), 44) << "an empty tank shows nothing";
    EXPECT_EQ(flightUi().fuelGauge->foreColor(), kColorRed);
    EXPECT_FALSE(exitRequest().isRequested()) << "Escape does nothing with an empty tank";
}

TEST_F(FlightScreen, InformationBoxesPauseTheFlight)
{
    startFlight(briefingUi().continueButton);
    // A push and a tick set the vessel moving, so a flight that ran on behind a box would differ
    // from the copy taken next.
    press(Qt::Key_Down);
    ASSERT_TRUE(flightScreen->tickTimer().fire());
    const Flight before = program->game().flight();

    struct Case
    {
        Shape *shape;
        Qt::MouseButton button;
        const char *text;
    };
    for (const Case &c :
         {Case{flightUi().turboIndicator, Qt::RightButton, "turbo indicator"},
          Case{flightUi().fuelSquare2, Qt::LeftButton, "Upgrade-status indicator"},
          Case{flightUi().shieldSquare3, Qt::MiddleButton, "Upgrade-status indicator"}}) {
        // Starts as true, so the check below also fails if the hook is never called while the box
        // is open.
        bool tickedWhileOpen = true;
        dialogs.whileOpen = [&](const BoxCall &) {
            // fire() reports whether the tick was carried out; with the timer stopped by the box
            // it returns false.
            tickedWhileOpen = flightScreen->tickTimer().fire();
        };
        QTest::mousePress(c.shape, c.button, {}, QPoint(5, 5));
        ASSERT_FALSE(dialogs.calls.empty());
        EXPECT_EQ(dialogs.calls.back().kind, Box::Information);
        EXPECT_EQ(lastBoxText(), QString::fromLatin1(c.text));
        EXPECT_FALSE(dialogs.calls.back().timerEnabled);
        EXPECT_FALSE(tickedWhileOpen);
        EXPECT_TRUE(flightScreen->tickTimer().isEnabled());
        EXPECT_EQ(program->game().flight(), before) << "the flight resumes where it stood";
    }
    // Nothing else on the screen reacts to the mouse.
    const size_t boxes = dialogs.calls.size();
    // The count of boxes is compared before and after, so a box opened by any of these clicks
    // would show.
    for (QWidget *w : {static_cast<QWidget *>(flightUi().statusFrame),
                       static_cast<QWidget *>(flightUi().fuelGauge),
                       static_cast<QWidget *>(flightUi().playfield),
                       static_cast<QWidget *>(flightUi().sensorStatusLabel)})
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialogs.calls.size(), boxes);
}

TEST_F(FlightScreen, TheLevelStartsOncePerShowingBeforeAnyPaintOrTick)
{
    // The showing itself starts the level: no event has been served yet.
    briefingUi().continueButton->click();
    EXPECT_EQ(flightScreen->levelReady(), 1);
    EXPECT_EQ(program->game().flight().vessel.x, 129);
    EXPECT_EQ(flightScreen->windowTitle(), QStringLiteral("Talvo - level 0"));
    // A key, a paint (forced, so it surely comes) and a tick after it do not start the level a
    // second time, which would fill the tank again.
    press(Qt::Key_Right);
    flightScreen->repaint();
    QCoreApplication::processEvents();
    ASSERT_TRUE(flightScreen->tickTimer().fire());
    // One tick at speed 1 gives 130, and one push leaves 149 units. A second start would have put
    // the vessel back at 129 with 150 units.
    EXPECT_EQ(program->game().flight().vessel.x, 130);
    EXPECT_EQ(program->game().flight().fuel, 149);
    EXPECT_EQ(flightUi().fuelGauge->progress(), 149);
}

TEST_F(FlightScreen, ShieldGaugeFollowsContacts)
{
    startFlight(briefingUi().continueButton);
    press(Qt::Key_Left); // towards the wall
    // In the wall each of level 0's sixteen bots drains 2 every tick: 150, 118, 86.
    int ticks = 0;
    while (program->game().flight().shield == 150 && ticks++ < 100)
        ASSERT_TRUE(flightScreen->tickTimer().fire());
    EXPECT_EQ(flightUi().shieldGauge->progress(), 118);
    EXPECT_EQ(flightUi().shieldGauge->foreColor(), kColorGreen);
    ASSERT_TRUE(flightScreen->tickTimer().fire());
    EXPECT_EQ(flightUi().shieldGauge->progress(), 86);
    // The colour turns between the two readings: 118 is still green, 86 is purple.
    EXPECT_EQ(flightUi().shieldGauge->foreColor(), kColorPurple);
}

// Another program (the level editor) flies a level in the flight screen with a game of its own: no
// briefing screen and no Program, and the map from memory.
TEST(FlightScreenAlone, FliesAMapFromMemoryWithAGameOfItsOwn)
{
    // The screen is given both the dialogs and the game, so they are declared first and outlive
    // it.
    ScriptedDialogs dialogs;
    Game game(CampaignRecord{4, 1, 4, 5, true});
    // The qualified name is needed because FlightScreen alone means the test fixture here.
    talvo::FlightScreen screen(game, dialogs);
    // Showing the screen starts the level, so the map, the seed and the manual timer are all set
    // before show().
    screen.setLevelMap(havenMap());
    // A constant seed makes the flight the same on every run.
    screen.setSeedSource([] { return uint64_t(3); });
    screen.tickTimer().setManual(true);
    std::vector<Outcome> ended;
    QObject::connect(&screen, &talvo::FlightScreen::levelEnded,
                     [&](Outcome outcome) { ended.push_back(outcome); });
    screen.show();
    ASSERT_TRUE(screen.levelReady());
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Talvo - level 4"));
    QTest::keyClick(&screen, Qt::Key_Right);
    // The body is empty because the condition does the flying. It stops at the first ending, when
    // the timer refuses a tick, or after 100 ticks.
    for (int tick = 0; tick < 100 && ended.empty() && screen.tickTimer().fire(); ++tick) {
    }
    // Comparing the whole list also shows that the ending was signalled exactly once.
    EXPECT_EQ(ended, std::vector<Outcome>{Outcome::Won});
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.calls.back().text, QStringLiteral("level 4 completed."));
    // The win raises the level in the caller's own game, from 4 to 5.
    EXPECT_EQ(game.record().level, 5);
    EXPECT_TRUE(screen.isVisible()) << "what comes next is for the program that flies it";
    screen.hide();
}

} // namespace
} // namespace talvo::test
