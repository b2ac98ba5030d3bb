// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"
#include "model/levelparams.h"
#include "toolkit/colors.h"

namespace talvo::test {
namespace {

using FlightScreen = Screens;

TEST_F(FlightScreen, ContinueStartsLevelZero)
{
    EXPECT_FALSE(form2->isVisible());
    startFlight(u1().buttCONTINUE);

    EXPECT_TRUE(form2->isVisible());
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Talvo - level 0"));
    EXPECT_TRUE(form2->timer1().isEnabled());
    EXPECT_EQ(u1().lblHIT->text(), QStringLiteral("0"));
    EXPECT_TRUE(dialogs.calls.empty());

    EXPECT_EQ(u2().ggFUEL->progress(), 150);
    EXPECT_EQ(u2().ggFUEL->text(), QStringLiteral("25%"));
    EXPECT_EQ(u2().ggFUEL->foreColor(), clGreen);
    EXPECT_EQ(u2().ggSHIELD->progress(), 150);
    EXPECT_EQ(u2().ggSHIELD->foreColor(), clGreen);
    EXPECT_EQ(u2().Shape11->brushColor(), TColor(13816530));
    EXPECT_EQ(u2().Label8->text(), QStringLiteral("Off"));
    EXPECT_FALSE(u1().Label7->isHidden());
    for (Shape *square : {u2().Shape1, u2().Shape2, u2().Shape3, u2().Shape4, u2().Shape5,
                          u2().Shape6, u2().Shape7, u2().Shape8, u2().Shape9})
        EXPECT_EQ(square->brushColor(), clWhite);

    // The map, the vessel and the first frame are in place.
    EXPECT_EQ(form2->game().iX, 129);
    EXPECT_EQ(form2->game().iY, 129);
    EXPECT_EQ(form2->game().iLASTBOT, 15);
    EXPECT_TRUE(u2().PaintBox->hasFrame());
}

TEST_F(FlightScreen, TurboIndicatorAndHintFollowTheFuelGrade)
{
    struct Case
    {
        int32_t fuelGrade;
        TColor fill;
        const char *text;
        bool hint;
        int32_t fuel;
    };
    for (const Case &c : {Case{6, 13816530, "Off", true, 150}, Case{5, 12895974, "Off", true, 300},
                          Case{4, 5592575, "On", false, 450}, Case{3, 5592575, "On", false, 600}}) {
        form1->record().fuelGrade = c.fuelGrade;
        form1->storeRecord();
        startFlight(u1().buttCONTINUE);
        EXPECT_EQ(u2().Shape11->brushColor(), c.fill) << c.fuelGrade;
        EXPECT_EQ(u2().Label8->text(), QString::fromLatin1(c.text)) << c.fuelGrade;
        EXPECT_EQ(u1().Label7->isHidden(), !c.hint) << c.fuelGrade;
        EXPECT_EQ(u1().Label8->isHidden(), !c.hint) << c.fuelGrade;
        EXPECT_EQ(u2().ggFUEL->progress(), c.fuel) << c.fuelGrade;
        form2->hide();
        form1->show();
        form1->record().hitMarker = true;
    }
}

TEST_F(FlightScreen, PushesCostFuelAndTicksMoveTheVessel)
{
    startFlight(u1().buttCONTINUE);
    press(Qt::Key_Right);
    EXPECT_EQ(form2->game().iDX, 1);
    EXPECT_EQ(u2().ggFUEL->progress(), 149);
    press(Qt::Key_Right); // refused without the turbo: no cost
    EXPECT_EQ(u2().ggFUEL->progress(), 149);

    const int32_t x = form2->game().iX;
    const QImage before = form2->scene().buffer().copy();
    ASSERT_TRUE(form2->timer1().fire());
    ASSERT_TRUE(form2->timer1().fire());
    EXPECT_EQ(form2->game().iX, x + 2);
    EXPECT_NE(form2->scene().buffer(), before) << "each tick composes a new frame";

    // A key with no meaning shows the gauge again; nothing else changes.
    press(Qt::Key_A);
    EXPECT_EQ(form2->game().iDX, 1);
    EXPECT_EQ(u2().ggFUEL->progress(), 149);
}

TEST_F(FlightScreen, FuelColourAndTheEmptyTank)
{
    startFlight(u1().buttCONTINUE);
    form2->game().iFUEL = 46;
    press(Qt::Key_Down);
    EXPECT_EQ(u2().ggFUEL->foreColor(), clPurple);
    press(Qt::Key_Up);
    EXPECT_EQ(u2().ggFUEL->progress(), 44);
    EXPECT_EQ(u2().ggFUEL->foreColor(), clRed);

    form2->game().iFUEL = 0;
    const Game before = form2->game();
    for (int key : {Qt::Key_Left, Qt::Key_Escape, Qt::Key_B})
        press(key);
    EXPECT_EQ(form2->game(), before);
    EXPECT_EQ(u2().ggFUEL->progress(), 44) << "an empty tank shows nothing";
    EXPECT_EQ(u2().ggFUEL->foreColor(), clRed);
    EXPECT_FALSE(application().isTerminating()) << "Escape does nothing with an empty tank";
}

TEST_F(FlightScreen, InformationBoxesPauseTheFlight)
{
    startFlight(u1().buttCONTINUE);
    press(Qt::Key_Down);
    ASSERT_TRUE(form2->timer1().fire());
    const Game before = form2->game();

    struct Case
    {
        Shape *shape;
        Qt::MouseButton button;
        const char *text;
    };
    for (const Case &c : {Case{u2().Shape11, Qt::RightButton, "turbo indicator"},
                          Case{u2().Shape5, Qt::LeftButton, "Upgrade-status indicator"},
                          Case{u2().Shape9, Qt::MiddleButton, "Upgrade-status indicator"}}) {
        bool tickedWhileOpen = true;
        dialogs.whileOpen = [&](const BoxCall &) {
            tickedWhileOpen = form2->timer1().fire();
        };
        QTest::mousePress(c.shape, c.button, {}, QPoint(5, 5));
        ASSERT_FALSE(dialogs.calls.empty());
        EXPECT_EQ(dialogs.calls.back().kind, Box::Information);
        EXPECT_EQ(lastBoxText(), QString::fromLatin1(c.text));
        EXPECT_FALSE(dialogs.calls.back().timerEnabled);
        EXPECT_FALSE(tickedWhileOpen);
        EXPECT_TRUE(form2->timer1().isEnabled());
        EXPECT_EQ(form2->game(), before) << "the flight resumes where it stood";
    }
    // Nothing else on the screen reacts to the mouse.
    const size_t boxes = dialogs.calls.size();
    for (QWidget *w : {static_cast<QWidget *>(u2().Shape10), static_cast<QWidget *>(u2().ggFUEL),
                       static_cast<QWidget *>(u2().PaintBox), static_cast<QWidget *>(u2().Label4)})
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialogs.calls.size(), boxes);
}

TEST_F(FlightScreen, TheLevelStartsOncePerShowingBeforeAnyPaintOrTick)
{
    // The showing itself starts the level: no event has been served yet.
    u1().buttCONTINUE->click();
    EXPECT_EQ(form2->levelReady(), 1);
    EXPECT_EQ(form2->game().iX, 129);
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Talvo - level 0"));
    // A key, a paint (forced, so it surely comes) and a tick after it do not start the level a
    // second time, which would fill the tank again.
    press(Qt::Key_Right);
    form2->repaint();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form2->timer1().fire());
    EXPECT_EQ(form2->game().iX, 130);
    EXPECT_EQ(form2->game().iFUEL, 149);
    EXPECT_EQ(u2().ggFUEL->progress(), 149);
}

TEST_F(FlightScreen, ShieldGaugeFollowsContacts)
{
    startFlight(u1().buttCONTINUE);
    press(Qt::Key_Left); // towards the wall
    // In the wall each of level 0's sixteen bots drains 2 every tick: 150, 118, 86.
    int ticks = 0;
    while (form2->game().iSHIELD == 150 && ticks++ < 100)
        ASSERT_TRUE(form2->timer1().fire());
    EXPECT_EQ(u2().ggSHIELD->progress(), 118);
    EXPECT_EQ(u2().ggSHIELD->foreColor(), clGreen);
    ASSERT_TRUE(form2->timer1().fire());
    EXPECT_EQ(u2().ggSHIELD->progress(), 86);
    EXPECT_EQ(u2().ggSHIELD->foreColor(), clPurple);
}

} // namespace
} // namespace talvo::test
