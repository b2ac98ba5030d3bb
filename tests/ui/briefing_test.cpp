// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"
#include "toolkit/colors.h"
#include "toolkit/design.h"

namespace talvo::test {
namespace {

// Plays a campaign through the briefing screen and checks what it shows, offers and records after
// each ending. The tests start flights with its buttons, steer them with key presses, and then
// read the labels, options, colours and the campaign record. A CampaignRecord lists level, sensor
// grade, fuel grade, shield grade and whether an upgrade is due; the sensor grade rises from 0 to
// 3, the other two fall from 6 to 3. Boxes are logged in dialogs.calls, and an answer must be put
// in dialogs.answers before the click that asks for it. resumeGame jumps to a later point of the
// campaign.
class Briefing : public Screens
{
protected:
    // The texts come in the order of the array: title, seven lines, two turbo hints. An empty
    // string is a real expectation, that the label is blank.
    void expectTexts(const std::vector<QString> &texts)
    {
        QLabel *const labels[] = {briefingUi().titleLine,      briefingUi().line1,
                                  briefingUi().line2,          briefingUi().line3,
                                  briefingUi().line4,          briefingUi().line5,
                                  briefingUi().line6,          briefingUi().line7,
                                  briefingUi().turboHintLine1, briefingUi().turboHintLine2};
        // A list of another length would index past the labels. The assertion leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(texts.size(), std::size(labels));
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(labels[i]->text(), texts[i]) << labels[i]->objectName().toStdString();
    }
    // The order is sensor, fuel, shield, as in the record.
    std::vector<bool> optionsEnabled()
    {
        return {briefingUi().sensorUpgradeButton->isEnabled(),
                briefingUi().fuelUpgradeButton->isEnabled(),
                briefingUi().shieldUpgradeButton->isEnabled()};
    }
    // A greyed button counts too: after a lost level the shield option is checked though disabled.
    // Null means that no option is checked.
    QRadioButton *checkedOption()
    {
        for (QRadioButton *b : {briefingUi().sensorUpgradeButton, briefingUi().fuelUpgradeButton,
                                briefingUi().shieldUpgradeButton})
            if (b->isChecked())
                return b;
        return nullptr;
    }
    // Needs the briefing on screen, and leaves it there again once the flight has ended. If an
    // upgrade is due, Continue takes the checked option first, so a second call in a row also
    // spends the upgrade earned by the first.
    void winLevel()
    {
        startFlight(briefingUi().continueButton);
        press(Qt::Key_Right);
        flyUntilEnd();
    }
    // The push to the left ends in the vessel's destruction, and the briefing then offers a retry
    // of the same level.
    void loseLevel()
    {
        startFlight(briefingUi().continueButton);
        press(Qt::Key_Left);
        flyUntilEnd();
    }
};

// The comparison is exact, so the trailing spaces and the spacing of the title are part of what is
// expected.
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
    EXPECT_TRUE(briefingScreen->isVisible());
    EXPECT_EQ(briefingScreen->windowTitle(), QStringLiteral("Talvo - steer through the maze"));
    expectTexts(kIntroTexts);
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{false, false, false}));
    // Before the first flight nothing is checked; after a lost level an option is, even though all
    // three are disabled.
    EXPECT_EQ(checkedOption(), nullptr);
    EXPECT_EQ(record(), (CampaignRecord{0, 0, 6, 6, false}));
    EXPECT_EQ(controlColor(briefingScreen), BgrColor(16766442));
    EXPECT_EQ(controlColor(briefingUi().briefingPanel), BgrColor(16756439));
    EXPECT_EQ(briefingScreen->focusWidget(), briefingUi().continueButton);

    QTest::mousePress(briefingUi().fuelSquare1, Qt::RightButton, {}, QPoint(3, 3));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, Box::Information);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("No upgrade available."));
}

// A win moves the record on to level 1 at once, while the title still names level 0. The grades
// stay at 6 until Continue is pressed, which is when the chosen upgrade is taken.
TEST_F(Briefing, LevelWonOffersAnUpgrade)
{
    winLevel();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, Box::Message);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("level 0 completed."));
    // These three values were noted as the box opened: the flight screen was still up, the
    // briefing not yet shown and the timer already stopped.
    EXPECT_TRUE(dialogs.calls[0].flightVisible) << "the box opens over the last frame";
    EXPECT_FALSE(dialogs.calls[0].briefingVisible);
    EXPECT_FALSE(dialogs.calls[0].timerEnabled);

    EXPECT_TRUE(briefingScreen->isVisible());
    EXPECT_FALSE(flightScreen->isVisible());
    EXPECT_EQ(briefingScreen->windowTitle(), QStringLiteral("Talvo - level 0"))
        << "names the level won";
    expectTexts({"Talvo", "Level successful!", "Upgrade available. ", "Click on the desired",
                 "option-button and", "press Continue.", "", "Use few key-strokes.",
                 "Fuel-upgrade no. 2  ", "enables the Turbo."});
    EXPECT_EQ(controlColor(briefingScreen), BgrColor(13434862));
    EXPECT_EQ(controlColor(briefingUi().briefingPanel), BgrColor(10813393));
    EXPECT_EQ(record(), (CampaignRecord{1, 0, 6, 6, true}));
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(checkedOption(), briefingUi().shieldUpgradeButton);

    // The same kind of square said "No upgrade available." in the intro; the text follows whether
    // an upgrade is due.
    QTest::mousePress(briefingUi().sensorSquare1, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(lastBoxText(),
              QStringLiteral("Choose upgrade to the left. The status-indicators will "
                             "be updated after clicking \"Continue\""));

    // Continue takes the shield upgrade and flies level 1.
    startFlight(briefingUi().continueButton);
    EXPECT_EQ(record(), (CampaignRecord{1, 0, 6, 5, true}));
    EXPECT_EQ(briefingUi().shieldSquare1->brushColor(), kColorGreen);
    EXPECT_EQ(flightUi().shieldSquare1->brushColor(), kColorGreen);
    EXPECT_EQ(flightScreen->windowTitle(), QStringLiteral("Talvo - level 1"));
    // One step of shield, from grade 6 to 5, doubles the starting shield from 150 to 300.
    EXPECT_EQ(flightUi().shieldGauge->progress(), 300);
}

TEST_F(Briefing, UpgradeChoicesAndTheirDefaults)
{
    // Fuel twice, then the squares of both screens and the turbo.
    winLevel();
    briefingUi().fuelUpgradeButton->click();
    EXPECT_EQ(checkedOption(), briefingUi().fuelUpgradeButton);
    // This win first spends the fuel upgrade chosen above, taking the grade from 6 to 5. The next
    // Continue takes it to 4, the grade at which the turbo comes on.
    winLevel();
    briefingUi().fuelUpgradeButton->click();
    startFlight(briefingUi().continueButton);
    EXPECT_EQ(record(), (CampaignRecord{2, 0, 4, 6, true}));
    EXPECT_EQ(briefingUi().fuelSquare1->brushColor(), kColorGreen);
    EXPECT_EQ(briefingUi().fuelSquare2->brushColor(), kColorGreen);
    EXPECT_EQ(flightUi().fuelSquare1->brushColor(), kColorGreen);
    EXPECT_EQ(flightUi().fuelSquare2->brushColor(), kColorGreen);
    // Two of the three fuel steps are taken, so the third square stays white.
    EXPECT_EQ(flightUi().fuelSquare3->brushColor(), kColorWhite);
    EXPECT_EQ(flightUi().turboStateLabel->text(), QStringLiteral("On"));
    EXPECT_TRUE(briefingUi().turboHintLine1->isHidden());

    // With the shield at its limit the fuel option is the default; with both, the sensor.
    flightScreen->hide();
    // The options are worked out when the briefing is shown, so the record has to be in place
    // before show().
    program->resumeGame(CampaignRecord{5, 1, 4, 3, true});
    briefingScreen->show();
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(checkedOption(), briefingUi().fuelUpgradeButton);
    // Showing a window that is already visible brings no new show event, so it is hidden before
    // the next record is set.
    briefingScreen->hide();
    program->resumeGame(CampaignRecord{7, 1, 3, 3, true});
    briefingScreen->show();
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(checkedOption(), briefingUi().sensorUpgradeButton);
}

TEST_F(Briefing, NoUpgradeChosenIsRemindedAndNothingChanges)
{
    winLevel();
    // The group cannot be unchecked by the user; only the program can.
    briefingUi().shieldUpgradeButton->setAutoExclusive(false);
    briefingUi().shieldUpgradeButton->setChecked(false);
    briefingUi().shieldUpgradeButton->setAutoExclusive(true);
    // A plain click, because Continue must not lead to a flight here.
    click(briefingUi().continueButton);
    EXPECT_EQ(lastBoxText(), QStringLiteral("Don't forget the upgrade"));
    EXPECT_EQ(dialogs.calls.back().kind, Box::Message);
    EXPECT_TRUE(briefingScreen->isVisible());
    EXPECT_FALSE(flightScreen->isVisible());
    // The upgrade stays due, so the player can still choose one and press Continue again.
    EXPECT_EQ(record(), (CampaignRecord{1, 0, 6, 6, true}));
}

TEST_F(Briefing, LevelLostIsRetriedWithoutAnUpgrade)
{
    loseLevel();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("level 0 failed."));
    // The game keeps the lost flight, wreck included, until the next one starts.
    EXPECT_EQ(program->game().flight().frame, VesselFrame::Destroyed);
    EXPECT_EQ(briefingScreen->windowTitle(), QStringLiteral("Talvo - level 0"));
    expectTexts({"Talvo", "You failed the level.", "No upgrade available.", "", "Try again?",
                 "Press Continue.", "", "", "", ""});
    EXPECT_EQ(controlColor(briefingUi().briefingPanel), BgrColor(14342874));
    EXPECT_EQ(controlColor(briefingScreen), BgrColor(16766442)) << "the form keeps its colour";
    // A loss leaves the level where it was and withdraws the upgrade.
    EXPECT_EQ(record(), (CampaignRecord{0, 0, 6, 6, false}));
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(checkedOption(), briefingUi().shieldUpgradeButton) << "checked, greyed";

    QTest::mousePress(briefingUi().sensorSquare2, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(lastBoxText(), QStringLiteral("No upgrade available."));

    startFlight(briefingUi().continueButton);
    EXPECT_EQ(flightScreen->windowTitle(), QStringLiteral("Talvo - level 0"));
    // Starting a flight marks an upgrade as due before the outcome is known; the loss above had
    // set it back to false.
    EXPECT_EQ(record(), (CampaignRecord{0, 0, 6, 6, true}));
    EXPECT_EQ(program->game().flight().frame, VesselFrame::Normal);
    EXPECT_EQ(program->game().flight().vessel.dx, 0) << "every flight begins at rest";
    ASSERT_TRUE(flightScreen->tickTimer().fire());
    EXPECT_EQ(flightUi().shieldGauge->foreColor(), kColorGreen)
        << "not the colour the lost flight ended in";
    EXPECT_EQ(flightUi().shieldGauge->progress(), 150);
}

TEST_F(Briefing, WinningLevelEightThenNine)
{
    // Eight levels won make eight upgrades: three sensor, three fuel and two shield steps, which
    // gives 3, 3 and 4. One shield step is left, so the shield is the option checked after this
    // win.
    program->resumeGame(CampaignRecord{8, 3, 3, 4, false});
    winLevel();
    ASSERT_EQ(dialogs.calls.size(), 1u) << "no completion box in the same tick";
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("level 8 completed."));
    EXPECT_EQ(briefingScreen->windowTitle(), QStringLiteral("Talvo - level 8"));
    EXPECT_EQ(record(), (CampaignRecord{9, 3, 3, 4, true}));
    EXPECT_EQ(checkedOption(), briefingUi().shieldUpgradeButton);

    winLevel(); // level 9, with the last upgrade
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[1].text, QStringLiteral("Well done! You have completed the game!"));
    EXPECT_EQ(briefingScreen->windowTitle(), QStringLiteral("Talvo - level 9"));
    expectTexts({"Talvo", "You have completed the game!", "", "Replay last level?",
                 "Press Continue.", "", "", "Use few key-strokes.", "Fuel-upgrade no. 2  ",
                 "enables the Turbo."});
    EXPECT_EQ(controlColor(briefingUi().briefingPanel), BgrColor(10354687));
    // The last upgrade was taken as level 9 started, so all grades are at their limit. The level
    // stays at 9 instead of rising to 10, and no upgrade is due.
    EXPECT_EQ(record(), (CampaignRecord{9, 3, 3, 3, false}));
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{false, false, false}));

    startFlight(briefingUi().continueButton);
    EXPECT_EQ(flightScreen->windowTitle(), QStringLiteral("Talvo - level 9"));
}

TEST_F(Briefing, GameCompletedBelowTheLimitsOffersNothing)
{
    // Level 9 reached with every grade short of its limit: were the upgrade still due when the
    // briefing's show handler ran, that handler would offer all three upgrades.
    program->resumeGame(CampaignRecord{9, 1, 5, 4, false});
    // Starts as true, so the test also fails if no show event ever reaches the watch.
    bool upgradeDueWhenShown = true;
    struct ShowWatch : QObject
    {
        std::function<void()> onShow;
        // An event filter runs before the widget's own handler, so it sees the record just as the
        // show handler is about to. Spontaneous events come from the window system, not from the
        // program, and are passed over. Returning false lets the event travel on.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show && !event->spontaneous())
                onShow();
            return false;
        }
    } watch;
    watch.onShow = [&] {
        upgradeDueWhenShown = record().upgradeDue;
    };
    briefingScreen->installEventFilter(&watch);

    winLevel();
    briefingScreen->removeEventFilter(&watch);
    ASSERT_EQ(lastBoxText(), QStringLiteral("Well done! You have completed the game!"));
    EXPECT_FALSE(upgradeDueWhenShown);
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(checkedOption(), briefingUi().shieldUpgradeButton) << "checked, greyed";
    // No upgrade was due when the flight began, so Continue took none and the grades are
    // unchanged.
    EXPECT_EQ(record(), (CampaignRecord{9, 1, 5, 4, false}));
}

TEST_F(Briefing, RestartAnsweredNoThenYes)
{
    // The loss puts the failure texts on the briefing, which the check near the end needs in order
    // to show that a restart leaves them alone.
    loseLevel();
    program->resumeGame(CampaignRecord{3, 2, 4, 5, false});
    // The squares and the hint are set by hand to look like a campaign under way, so that the
    // restart has something to put back.
    briefingUi().sensorSquare2->setBrushColor(kColorGreen);
    flightUi().fuelSquare2->setBrushColor(kColorGreen);
    briefingUi().turboHintLine1->hide();

    dialogs.answers = {false};
    click(briefingUi().restartButton);
    EXPECT_EQ(lastBoxText(), QStringLiteral("Begin at level 0"));
    EXPECT_EQ(dialogs.calls.back().kind, Box::Confirm);
    EXPECT_TRUE(briefingScreen->isVisible());
    // Answering no leaves the record, the screen and the painted squares as they were.
    EXPECT_EQ(record(), (CampaignRecord{3, 2, 4, 5, false}));
    EXPECT_EQ(briefingUi().sensorSquare2->brushColor(), kColorGreen);

    dialogs.answers = {true};
    // Answering yes goes straight into level 0 without a stop at the briefing, hence startFlight
    // with the restart button.
    startFlight(briefingUi().restartButton);
    EXPECT_EQ(record(), (CampaignRecord{0, 0, 6, 6, true}));
    EXPECT_EQ(briefingUi().sensorSquare2->brushColor(), kColorWhite);
    EXPECT_EQ(flightUi().fuelSquare2->brushColor(), kColorWhite);
    EXPECT_FALSE(briefingUi().turboHintLine1->isHidden());
    EXPECT_EQ(flightScreen->windowTitle(), QStringLiteral("Talvo - level 0"));
    EXPECT_EQ(briefingUi().line1->text(), QStringLiteral("You failed the level.")) << "texts stay";

    // Winning level 0 after a restart makes an upgrade due.
    press(Qt::Key_Right);
    flyUntilEnd();
    EXPECT_EQ(optionsEnabled(), (std::vector<bool>{true, true, true}));
}

TEST_F(Briefing, EnterOrSpaceClicksTheFocusedButton)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Each round answers no, so the program is not asked to exit and the next key can be
        // tried.
        dialogs.answers = {false};
        QTest::keyClick(briefingUi().exitButton, key);
        ASSERT_FALSE(dialogs.calls.empty()) << key;
        EXPECT_EQ(lastBoxText(), QStringLiteral("Exit program")) << key;
        // Clearing the log makes each key prove itself with a box of its own.
        dialogs.calls.clear();
    }
    QTest::keyClick(briefingUi().continueButton, Qt::Key_Return);
    EXPECT_TRUE(flightScreen->isVisible());
}

TEST_F(Briefing, ExitAsksFirst)
{
    dialogs.answers = {false};
    click(briefingUi().exitButton);
    EXPECT_EQ(lastBoxText(), QStringLiteral("Exit program"));
    // No request is made until the question is answered with yes.
    EXPECT_FALSE(exitRequest().isRequested());
    dialogs.answers = {true};
    click(briefingUi().exitButton);
    EXPECT_TRUE(exitRequest().isRequested());
}

} // namespace
} // namespace talvo::test
