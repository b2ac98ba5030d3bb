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
    std::filesystem::remove(levelFile);
    int paintsWhileOpen = 0;
    dialogs.whileOpen = [&](const BoxCall &) {
        // Uncover the flight screen while the box is open: no second level start, no second box.
        form2->repaint();
        QTest::qWait(10);
        ++paintsWhileOpen;
    };
    startFlight(u1().buttCONTINUE);

    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(paintsWhileOpen, 1);
    EXPECT_EQ(dialogs.calls[0].kind, Box::Message);
    EXPECT_EQ(dialogs.calls[0].text,
              QStringLiteral("The Talvo.dat is missing, Talvo will terminate!"));
    EXPECT_FALSE(dialogs.calls[0].timerEnabled) << "stopped before the box opens";
    EXPECT_TRUE(application.isTerminating());
    EXPECT_FALSE(form2->timer1().isEnabled());
    EXPECT_EQ(form2->levelReady(), 1);
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Talvo - level 0"));
    // The map stays as created, and the playfield shows the white back buffer.
    EXPECT_EQ(form2->game().aMAP, TileMap{});
    EXPECT_TRUE(u2().PaintBox->hasFrame());
    EXPECT_EQ(form2->scene().buffer().pixel(300, 300), qRgb(255, 255, 255));
}

TEST_F(Lifecycle, ShortLevelFileGoesBackToTheBriefingAndContinueRetries)
{
    // Level 0 flown and won, then level 1's record is cut short.
    dir.write(kLevelFileName, levelFileBytes(437 + 100));
    startFlight(u1().buttCONTINUE);
    press(Qt::Key_Right);
    flyUntilEnd();
    ASSERT_EQ(form1->record().level, 1);
    const size_t boxesBefore = dialogs.calls.size();

    startFlight(u1().buttCONTINUE); // takes the shield upgrade
    ASSERT_EQ(dialogs.calls.size(), boxesBefore + 1);
    EXPECT_EQ(dialogs.calls.back().kind, Box::IoError);
    EXPECT_EQ(dialogs.calls.back().text, QStringLiteral("Read beyond end of file"));
    EXPECT_FALSE(dialogs.calls.back().timerEnabled);
    EXPECT_FALSE(form2->isVisible());
    EXPECT_TRUE(form1->isVisible());
    EXPECT_FALSE(application.isTerminating());
    EXPECT_EQ(u1().lblHIT->text(), QStringLiteral("1"));
    EXPECT_EQ(u1().lblLEVEL->text(), QStringLiteral("1"));
    EXPECT_EQ(u1().lblSHIELD->text(), QStringLiteral("5"));
    EXPECT_FALSE(u1().buttSHIELD->isEnabled()) << "no second upgrade";

    // Mended file: Continue reads it afresh and flies level 1.
    dir.write(kLevelFileName, levelFileBytes());
    startFlight(u1().buttCONTINUE);
    EXPECT_EQ(form2->levelReady(), 1);
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Talvo - level 1"));
    EXPECT_EQ(u1().lblSHIELD->text(), QStringLiteral("5"));
    EXPECT_EQ(form2->game().iSHIELD, 300);
}

TEST_F(Lifecycle, ADirectoryNamedLikeTheFileIsMissing)
{
    // A directory named like the file counts as missing; a file we cannot open is an error box.
    std::filesystem::remove(levelFile);
    std::filesystem::create_directory(levelFile);
    startFlight(u1().buttCONTINUE);
    EXPECT_EQ(lastBoxText(), QStringLiteral("The Talvo.dat is missing, Talvo will terminate!"));
}

TEST_F(Lifecycle, ClosingEitherWindowEnds)
{
    form1->close();
    EXPECT_TRUE(application.isTerminating());
    EXPECT_TRUE(dialogs.calls.empty()) << "no question asked";
}

TEST_F(Lifecycle, ClosingTheFlightScreenMidLevelEnds)
{
    startFlight(u1().buttCONTINUE);
    form2->close();
    EXPECT_TRUE(application.isTerminating());
    EXPECT_FALSE(form2->isVisible());
    EXPECT_FALSE(form2->timer1().isEnabled());
}

TEST_F(Lifecycle, EscapeEndsTheProgramWhileFuelRemains)
{
    startFlight(u1().buttCONTINUE);
    press(Qt::Key_Escape);
    EXPECT_TRUE(application.isTerminating());
    EXPECT_EQ(u2().ggFUEL->progress(), 150) << "the handler ran to its end";
}

// A few flows with the real message boxes, answered through the active modal widget.
class RealBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form1 = std::make_unique<TForm1>(application, boxes);
        form2 = std::make_unique<TForm2>(application, boxes);
        form1->setFlightScreen(form2.get());
        form2->setBriefingScreen(form1.get());
        form2->timer1().setManual(true);
        form1->show();
    }
    void TearDown() override
    {
        form2->hide();
        form1->hide();
        if (application.isTerminating())
            clearQuitRequest();
    }

    // Presses a button of the next modal box once it is open; records what the box said.
    void answerNextBox(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, [this, button] { answer(button); });
    }
    void answer(QMessageBox::StandardButton button)
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, [this, button] { answer(button); });
            return;
        }
        seen.push_back({box->windowTitle(), box->text(), box->icon()});
        box->button(button)->click();
    }

    struct Seen
    {
        QString title, text;
        QMessageBox::Icon icon;
    };
    std::vector<Seen> seen;
    Application application;
    MessageBoxes boxes;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
};

TEST_F(RealBoxes, ExitConfirmation)
{
    answerNextBox(QMessageBox::No);
    form1->ui().buttEXIT->click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Confirm"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Exit program"));
    EXPECT_EQ(seen[0].icon, QMessageBox::Question);
    EXPECT_FALSE(application.isTerminating());

    answerNextBox(QMessageBox::Yes);
    form1->ui().buttEXIT->click();
    EXPECT_TRUE(application.isTerminating());
}

TEST_F(RealBoxes, StatusSquareAndMissingFile)
{
    answerNextBox(QMessageBox::Ok);
    QTest::mousePress(form1->ui().Shape3, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Information"));
    EXPECT_EQ(seen[0].icon, QMessageBox::Information);
    EXPECT_EQ(seen[0].text, QStringLiteral("No upgrade available."));

    TempDir empty;
    form2->setLevelFile(QString::fromStdString(empty.file(kLevelFileName).string()));
    answerNextBox(QMessageBox::Ok);
    form1->ui().buttCONTINUE->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000));
    EXPECT_EQ(seen[1].title, QStringLiteral("Talvo"));
    EXPECT_EQ(seen[1].text, QStringLiteral("The Talvo.dat is missing, Talvo will terminate!"));
    EXPECT_TRUE(application.isTerminating());
}

TEST_F(RealBoxes, InputOutputErrorBoxEndsWithAFullStop)
{
    TempDir dir;
    dir.write(kLevelFileName, {});
    form2->setLevelFile(QString::fromStdString(dir.file(kLevelFileName).string()));
    answerNextBox(QMessageBox::Ok);
    form1->ui().buttCONTINUE->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 5000));
    EXPECT_EQ(seen[0].title, QStringLiteral("Talvo"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Read beyond end of file."));
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form1->isVisible(); }, 5000));
}

} // namespace
} // namespace talvo::test
