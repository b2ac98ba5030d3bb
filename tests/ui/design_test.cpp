// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"
#include "toolkit/colors.h"
#include "toolkit/design.h"

#include <QRadioButton>

namespace talvo::test {
namespace {

using Design = Screens;

// Equal minimum and maximum sizes keep the user from resizing either window. The positions are
// pinned to the pixel, so moving a control in the design means changing the numbers here.
TEST_F(Design, WindowsAreFixedWithoutAMaximiseBox)
{
    // The casts give both screens one pointer type, which the braced list needs.
    for (QWidget *form :
         {static_cast<QWidget *>(briefingScreen), static_cast<QWidget *>(flightScreen)}) {
        EXPECT_EQ(form->size(), QSize(792, 573));
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    }
    EXPECT_EQ(controlColor(flightScreen), BgrColor(14342874));
    EXPECT_EQ(flightUi().playfield->geometry(), QRect(176, 42, 598, 494));
    EXPECT_EQ(flightUi().fuelGauge->geometry(), QRect(48, 64, 65, 100));
    EXPECT_EQ(flightUi().turboIndicator->geometry(), QRect(64, 328, 33, 33));
    EXPECT_TRUE(flightUi().turboIndicator->isCircle());
    EXPECT_EQ(briefingUi().briefingPanel->geometry(), QRect(400, 64, 305, 361));
    EXPECT_EQ(briefingUi().continueButton->geometry(), QRect(63, 296, 290, 41));
}

TEST_F(Design, NothingOnTheFlightScreenTakesTheFocus)
{
    // A child that took the focus would receive the arrow keys in place of the flight screen. The
    // search covers children at any depth.
    for (QWidget *child : flightScreen->findChildren<QWidget *>())
        EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->objectName().toStdString();
    EXPECT_NE(flightScreen->focusPolicy(), Qt::NoFocus);
}

// Every text any mode can put on a label fits inside it in the chosen font.
TEST_F(Design, EveryTextFitsItsLabel)
{
    auto checkForm = [&](QWidget *form) {
        for (QLabel *label : form->findChildren<QLabel *>()) {
            // The flight screen's credit line is sized to its text, so it fits by construction.
            if (label->text().isEmpty() || label == flightUi().creditLabel)
                continue;
            // Measured in the label's own font and as a single line: the text's advance must not
            // exceed the width, nor the line height the label's height.
            const QFontMetrics metrics(label->font());
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
                << label->objectName().toStdString() << ": " << label->text().toStdString();
            EXPECT_LE(metrics.height(), label->height()) << label->objectName().toStdString();
        }
        for (QRadioButton *option : form->findChildren<QRadioButton *>())
            EXPECT_LE(option->sizeHint().width(), option->width())
                << option->objectName().toStdString();
    };
    checkForm(flightScreen);
    checkForm(briefingScreen);
    // showLevelEnd sets the texts of an ending without a flight. Each outcome writes over the
    // last, so the form is measured after every one.
    for (Outcome outcome : {Outcome::Won, Outcome::Lost, Outcome::Completed}) {
        briefingScreen->showLevelEnd(outcome);
        checkForm(briefingScreen);
    }
    // Put in by hand, since this test starts no flight that would set it.
    flightScreen->ui().turboStateLabel->setText(QStringLiteral("Off"));
    checkForm(flightScreen);
}

} // namespace
} // namespace talvo::test
