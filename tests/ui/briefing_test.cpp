// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"
#include "toolkit/colors.h"
#include "toolkit/design.h"

namespace talvo::test {
namespace {

class Briefing : public Screens
{
protected:
    void expectTexts(const std::vector<QString> &texts)
    {
        QLabel *const labels[] = {u1().lblSTATUS, u1().Label1, u1().Label2, u1().Label3,
                                  u1().Label4,    u1().Label5, u1().Label6, u1().Label9,
                                  u1().Label7,    u1().Label8};
        ASSERT_EQ(texts.size(), std::size(labels));
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(labels[i]->text(), texts[i]) << labels[i]->objectName().toStdString();
    }
    std::vector<bool> optionsEnabled()
    {
        return {u1().buttDETECTOR->isEnabled(), u1().buttFUELEFF->isEnabled(),
                u1().buttSHIELD->isEnabled()};
    }
    QRadioButton *checkedOption()
    {
        for (QRadioButton *b : {u1().buttDETECTOR, u1().buttFUELEFF, u1().buttSHIELD})
            if (b->isChecked())
                return b;
        return nullptr;
    }
    void winLevel()
    {
        startFlight(u1().buttCONTINUE);
        press(Qt::Key_Right);
        flyUntilEnd();
    }
    void loseLevel()
    {
        startFlight(u1().buttCONTINUE);
        press(Qt::Key_Left);
        flyUntilEnd();
    }
    std::vector<QString> recordLabels()
    {
        return {u1().lblLEVEL->text(), u1().lblDETECTOR->text(), u1().lblFUEL->text(),
                u1().lblSHIELD->text(), u1().lblHIT->text()};
    }
};

const std::vector<QString> kIntroTexts = {"Talvo -level 0",
                                          "Navigate safely through the ",
                                          "hostile environment.",
                                          "Use the ARROW-KEYS to",
                                          "give your vessel a push in the ",
                                          "desired direction. ",
                                          "Hints:",
                                          "Use few key-strokes.",
                                          "Fuel-upgrade no. 2  ",
                                          "enables the Turbo."};

TEST_F(Briefing, TheIntro)
{
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Talvo - steer through the maze"));
    expectTexts(kIntroTexts);
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(checkedOption(), nullptr);
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"0", "0", "6", "6", "1"}));
    EXPECT_EQ(controlColor(form1), TColor(16766442));
    EXPECT_EQ(controlColor(u1().Panel1), TColor(16756439));
    EXPECT_EQ(form1->focusWidget(), u1().buttCONTINUE);

    QTest::mousePress(u1().Shape4, Qt::RightButton, {}, QPoint(3, 3));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, Box::Information);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("No upgrade available."));
}

TEST_F(Briefing, LevelWonOffersAnUpgrade)
{
    winLevel();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, Box::Message);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("level 0 completed."));
    EXPECT_TRUE(dialogs.calls[0].flightVisible) << "the box opens over the last frame";
    EXPECT_FALSE(dialogs.calls[0].briefingVisible);
    EXPECT_FALSE(dialogs.calls[0].timerEnabled);

    EXPECT_TRUE(form1->isVisible());
    EXPECT_FALSE(form2->isVisible());
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Talvo - level 0")) << "names the level won";
    expectTexts({"Talvo", "Level successful!", "Upgrade available. ", "Click on the desired",
                 "option-button and", "press Continue.", "", "Use few key-strokes.",
                 "Fuel-upgrade no. 2  ", "enables the Turbo."});
    EXPECT_EQ(controlColor(form1), TColor(13434862));
    EXPECT_EQ(controlColor(u1().Panel1), TColor(10813393));
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"1", "0", "6", "6", "0"}));
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(checkedOption(), u1().buttSHIELD);

    QTest::mousePress(u1().Shape1, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(lastBoxText(),
              QStringLiteral("Choose upgrade to the left. The status-indicators will "
                             "be updated after clicking \"Continue\""));

    // Continue takes the shield upgrade and flies level 1.
    startFlight(u1().buttCONTINUE);
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"1", "0", "6", "5", "0"}));
    EXPECT_EQ(u1().Shape7->brushColor(), clGreen);
    EXPECT_EQ(u2().Shape7->brushColor(), clGreen);
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Talvo - level 1"));
    EXPECT_EQ(u2().ggSHIELD->progress(), 300);
}

TEST_F(Briefing, UpgradeChoicesAndTheirDefaults)
{
    // Fuel twice, then the squares of both screens and the turbo.
    winLevel();
    u1().buttFUELEFF->click();
    EXPECT_EQ(checkedOption(), u1().buttFUELEFF);
    winLevel();
    u1().buttFUELEFF->click();
    startFlight(u1().buttCONTINUE);
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"2", "0", "4", "6", "0"}));
    EXPECT_EQ(u1().Shape4->brushColor(), clGreen);
    EXPECT_EQ(u1().Shape5->brushColor(), clGreen);
    EXPECT_EQ(u2().Shape4->brushColor(), clGreen);
    EXPECT_EQ(u2().Shape5->brushColor(), clGreen);
    EXPECT_EQ(u2().Shape6->brushColor(), clWhite);
    EXPECT_EQ(u2().Label8->text(), QStringLiteral("On"));
    EXPECT_TRUE(u1().Label7->isHidden());

    // With the shield at its limit the fuel option is the default; with both, the sensor.
    form2->hide();
    form1->record() = CampaignRecord{5, 1, 4, 3, false};
    form1->show();
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(checkedOption(), u1().buttFUELEFF);
    form1->hide();
    form1->record() = CampaignRecord{7, 1, 3, 3, false};
    form1->show();
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(checkedOption(), u1().buttDETECTOR);
}

TEST_F(Briefing, NoUpgradeChosenIsRemindedAndNothingChanges)
{
    winLevel();
    // The group cannot be unchecked by the user; only the program can.
    u1().buttSHIELD->setAutoExclusive(false);
    u1().buttSHIELD->setChecked(false);
    u1().buttSHIELD->setAutoExclusive(true);
    click(u1().buttCONTINUE);
    EXPECT_EQ(lastBoxText(), QStringLiteral("Don't forget the upgrade"));
    EXPECT_EQ(dialogs.calls.back().kind, Box::Message);
    EXPECT_TRUE(form1->isVisible());
    EXPECT_FALSE(form2->isVisible());
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"1", "0", "6", "6", "0"}));
}

TEST_F(Briefing, LevelLostIsRetriedWithoutAnUpgrade)
{
    loseLevel();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("level 0 failed."));
    EXPECT_EQ(form2->game().frame, VesselFrame::Destroyed);
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Talvo - level 0"));
    expectTexts({"Talvo", "You failed the level.", "No upgrade available.", "", "Try again?",
                 "Press Continue.", "", "", "", ""});
    EXPECT_EQ(controlColor(u1().Panel1), TColor(14342874));
    EXPECT_EQ(controlColor(form1), TColor(16766442)) << "the form keeps its colour";
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"0", "0", "6", "6", "1"}));
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(checkedOption(), u1().buttSHIELD) << "checked, greyed";

    QTest::mousePress(u1().Shape2, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(lastBoxText(), QStringLiteral("No upgrade available."));

    startFlight(u1().buttCONTINUE);
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Talvo - level 0"));
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"0", "0", "6", "6", "0"}));
    EXPECT_EQ(form2->game().frame, VesselFrame::Normal);
    EXPECT_EQ(form2->game().iDX, 0) << "every flight begins at rest";
    ASSERT_TRUE(form2->timer1().fire());
    EXPECT_EQ(u2().ggSHIELD->foreColor(), clGreen) << "not the colour the lost flight ended in";
    EXPECT_EQ(u2().ggSHIELD->progress(), 150);
}

TEST_F(Briefing, WinningLevelEightThenNine)
{
    form1->record() = CampaignRecord{8, 3, 3, 4, true};
    winLevel();
    ASSERT_EQ(dialogs.calls.size(), 1u) << "no completion box in the same tick";
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("level 8 completed."));
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Talvo - level 8"));
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"9", "3", "3", "4", "0"}));
    EXPECT_EQ(checkedOption(), u1().buttSHIELD);

    winLevel(); // level 9, with the last upgrade
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[1].text, QStringLiteral("Well done! You have completed the game!"));
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Talvo - level 9"));
    expectTexts({"Talvo", "You have completed the game!", "", "Replay last level?",
                 "Press Continue.", "", "", "Use few key-strokes.", "Fuel-upgrade no. 2  ",
                 "enables the Turbo."});
    EXPECT_EQ(controlColor(u1().Panel1), TColor(10354687));
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"9", "3", "3", "3", "1"}));
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{false, false, false}));

    startFlight(u1().buttCONTINUE);
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Talvo - level 9"));
}

TEST_F(Briefing, GameCompletedBelowTheLimitsOffersNothing)
{
    // Level 9 reached with every grade short of its limit: were the hit marker set only after
    // the briefing's show handler, that handler would offer all three upgrades.
    form1->record() = CampaignRecord{9, 1, 5, 4, true};
    form1->storeRecord();
    QString hitMarkerWhenShown;
    struct ShowWatch : QObject
    {
        std::function<void()> onShow;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show && !event->spontaneous())
                onShow();
            return false;
        }
    } watch;
    watch.onShow = [&] {
        hitMarkerWhenShown = u1().lblHIT->text();
    };
    form1->installEventFilter(&watch);

    winLevel();
    form1->removeEventFilter(&watch);
    ASSERT_EQ(lastBoxText(), QStringLiteral("Well done! You have completed the game!"));
    EXPECT_EQ(hitMarkerWhenShown, QStringLiteral("1"));
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(checkedOption(), u1().buttSHIELD) << "checked, greyed";
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"9", "1", "5", "4", "1"}));
}

TEST_F(Briefing, RestartAnsweredNoThenYes)
{
    loseLevel();
    form1->record() = CampaignRecord{3, 2, 4, 5, true};
    form1->storeRecord();
    u1().Shape2->setBrushColor(clGreen);
    u2().Shape5->setBrushColor(clGreen);
    u1().Label7->hide();

    dialogs.answers = {false};
    click(u1().buttRESTART);
    EXPECT_EQ(lastBoxText(), QStringLiteral("Begin at level 0"));
    EXPECT_EQ(dialogs.calls.back().kind, Box::Confirm);
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"3", "2", "4", "5", "1"}));
    EXPECT_EQ(u1().Shape2->brushColor(), clGreen);

    dialogs.answers = {true};
    startFlight(u1().buttRESTART);
    EXPECT_EQ(recordLabels(), (std::vector<QString>{"0", "0", "6", "6", "0"}));
    EXPECT_EQ(u1().Shape2->brushColor(), clWhite);
    EXPECT_EQ(u2().Shape5->brushColor(), clWhite);
    EXPECT_FALSE(u1().Label7->isHidden());
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Talvo - level 0"));
    EXPECT_EQ(u1().Label1->text(), QStringLiteral("You failed the level.")) << "texts stay";

    // Winning level 0 after a restart makes an upgrade due.
    press(Qt::Key_Right);
    flyUntilEnd();
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{true, true, true}));
}

TEST_F(Briefing, EnterOrSpaceClicksTheFocusedButton)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        dialogs.answers = {false};
        QTest::keyClick(u1().buttEXIT, key);
        ASSERT_FALSE(dialogs.calls.empty()) << key;
        EXPECT_EQ(lastBoxText(), QStringLiteral("Exit program")) << key;
        dialogs.calls.clear();
    }
    QTest::keyClick(u1().buttCONTINUE, Qt::Key_Return);
    EXPECT_TRUE(form2->isVisible());
}

TEST_F(Briefing, ExitAsksFirst)
{
    dialogs.answers = {false};
    click(u1().buttEXIT);
    EXPECT_EQ(lastBoxText(), QStringLiteral("Exit program"));
    EXPECT_FALSE(application().isTerminating());
    dialogs.answers = {true};
    click(u1().buttEXIT);
    EXPECT_TRUE(application().isTerminating());
}

} // namespace
} // namespace talvo::test
