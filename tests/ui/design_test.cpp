// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"
#include "toolkit/colors.h"
#include "toolkit/design.h"

#include <QRadioButton>

namespace talvo::test {
namespace {

using Design = Screens;

TEST_F(Design, WindowsAreFixedWithoutAMaximiseBox)
{
    for (QWidget *form : {static_cast<QWidget *>(form1), static_cast<QWidget *>(form2)}) {
        EXPECT_EQ(form->size(), QSize(792, 573));
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    }
    EXPECT_EQ(controlColor(form2), TColor(14342874));
    EXPECT_EQ(u2().PaintBox->geometry(), QRect(176, 42, 598, 494));
    EXPECT_EQ(u2().ggFUEL->geometry(), QRect(48, 64, 65, 100));
    EXPECT_EQ(u2().Shape11->geometry(), QRect(64, 328, 33, 33));
    EXPECT_TRUE(u2().Shape11->isCircle());
    EXPECT_EQ(u1().Panel1->geometry(), QRect(400, 64, 305, 361));
    EXPECT_EQ(u1().buttCONTINUE->geometry(), QRect(63, 296, 290, 41));
}

TEST_F(Design, NothingOnTheFlightScreenTakesTheFocus)
{
    for (QWidget *child : form2->findChildren<QWidget *>())
        EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->objectName().toStdString();
    EXPECT_NE(form2->focusPolicy(), Qt::NoFocus);
}

// Every text any mode can put on a label fits inside it in the chosen font.
TEST_F(Design, EveryTextFitsItsLabel)
{
    auto checkForm = [&](QWidget *form) {
        for (QLabel *label : form->findChildren<QLabel *>()) {
            // The flight screen's credit line is sized to its text, so it fits by construction.
            if (label->text().isEmpty() || label == u2().Label6)
                continue;
            const QFontMetrics metrics(label->font());
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
                << label->objectName().toStdString() << ": " << label->text().toStdString();
            EXPECT_LE(metrics.height(), label->height()) << label->objectName().toStdString();
        }
        for (QRadioButton *option : form->findChildren<QRadioButton *>())
            EXPECT_LE(option->sizeHint().width(), option->width())
                << option->objectName().toStdString();
    };
    checkForm(form2);
    checkForm(form1);
    for (BriefingMode mode :
         {BriefingMode::LevelWon, BriefingMode::LevelLost, BriefingMode::GameCompleted}) {
        form1->setBriefingMode(mode);
        checkForm(form1);
    }
    form2->ui().Label8->setText(QStringLiteral("Off"));
    checkForm(form2);
}

} // namespace
} // namespace talvo::test
