// SPDX-License-Identifier: GPL-3.0-or-later
// Switching between the two screens: the order of the swap, the keyboard after it, the first
// picture of a flight, and the last frame kept while the flight waits for a box.
#include "harness.h"
#include "render/scene.h"

#include <QGuiApplication>
#include <string>

namespace talvo::test {
namespace {

class Switching : public Screens
{
protected:
    // The presented band of the playfield as the flight screen's window holds it.
    QImage shownBand()
    {
        const QImage shown = flightWindowPixels();
        const QPoint origin = flightUi().playfield->mapTo(flightScreen, QPoint(0, kPresentedTop));
        return shown.copy(QRect(origin, QSize(kFieldWidth, kFieldHeight - kPresentedTop)));
    }
    // The same band of the frame the scene composed last.
    QImage frameBand() const
    {
        return flightScreen->scene()
            .buffer()
            .copy(0, kPresentedTop, kFieldWidth, kFieldHeight - kPresentedTop)
            .convertToFormat(QImage::Format_RGB32);
    }
    // Expects the window to show the last composed frame, and again after something has lain
    // over the playfield and gone (every pixel back as it was).
    void expectLastFrameShown(const char *when)
    {
        QCoreApplication::processEvents();
        const QImage frame = frameBand();
        EXPECT_TRUE(shownBand() == frame) << when;
        {
            QWidget cover(flightScreen);
            cover.setGeometry(QRect(flightUi().playfield->mapTo(flightScreen, QPoint(0, 0)),
                                    flightUi().playfield->size()));
            QPalette palette = cover.palette();
            palette.setColor(QPalette::Window, Qt::magenta);
            cover.setPalette(palette);
            cover.setAutoFillBackground(true);
            cover.show();
            cover.raise();
            cover.repaint();
            ASSERT_FALSE(shownBand() == frame) << when << ": the cover did not take";
        }
        QCoreApplication::processEvents(); // uncovered: the playfield paints the exposed part
        EXPECT_TRUE(shownBand() == frame) << when << ", uncovered";
    }
};

// Show and hide events of both screens, in the order they come.
class SwapLog : public QObject
{
public:
    SwapLog(QWidget *briefing, QWidget *flight) : m_briefing(briefing), m_flight(flight)
    {
        briefing->installEventFilter(this);
        flight->installEventFilter(this);
    }
    std::vector<std::string> events;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool show = event->type() == QEvent::Show;
        if ((show || event->type() == QEvent::Hide) && !event->spontaneous())
            events.push_back(std::string(show ? "show " : "hide ") +
                             (watched == m_briefing ? "briefing" : "flight"));
        return false;
    }

private:
    QObject *m_briefing;
    QObject *m_flight;
};

TEST_F(Switching, TheNewWindowIsShownBeforeTheOldOneHides)
{
    SwapLog log(briefingScreen, flightScreen);
    const std::vector<std::string> toFlight = {"show flight", "hide briefing"};
    const std::vector<std::string> toBriefing = {"show briefing", "hide flight"};
    auto expectSwap = [&](const char *what, const std::function<void()> &action,
                          const std::vector<std::string> &expected) {
        log.events.clear();
        action();
        EXPECT_EQ(log.events, expected) << what;
    };

    expectSwap(
        "Continue", [&] { startFlight(briefingUi().continueButton); }, toFlight);
    expectSwap(
        "level lost",
        [&] {
            press(Qt::Key_Left);
            flyUntilEnd();
        },
        toBriefing);
    ASSERT_EQ(lastBoxText(), QStringLiteral("level 0 failed."));
    expectSwap(
        "Continue after a loss", [&] { startFlight(briefingUi().continueButton); }, toFlight);
    expectSwap(
        "level won",
        [&] {
            press(Qt::Key_Right);
            flyUntilEnd();
        },
        toBriefing);
    ASSERT_EQ(lastBoxText(), QStringLiteral("level 0 completed."));
    dialogs.answers = {true};
    expectSwap(
        "Restart", [&] { startFlight(briefingUi().restartButton); }, toFlight);

    flightScreen->hide();
    briefingScreen->show();
    program->resumeGame(CampaignRecord{9, 3, 3, 3, true});
    startFlight(briefingUi().continueButton);
    expectSwap(
        "game completed",
        [&] {
            press(Qt::Key_Right);
            flyUntilEnd();
        },
        toBriefing);
    ASSERT_EQ(lastBoxText(), QStringLiteral("Well done! You have completed the game!"));
}

TEST_F(Switching, ArrowKeysReachTheFlightScreenWithoutAClick)
{
    // Typed into whatever window has the keyboard, as the player types.
    auto pushRight = [&] {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == flightScreen->windowHandle(); }, 5000));
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Right);
    };

    startFlight(briefingUi().continueButton);
    pushRight();
    EXPECT_EQ(program->game().flight().vessel.dx, 1) << "after Continue";
    flyUntilEnd();

    dialogs.answers = {true};
    startFlight(briefingUi().restartButton);
    pushRight();
    EXPECT_EQ(program->game().flight().vessel.dx, 1) << "after Restart";
    EXPECT_EQ(program->game().flight().fuel, 149);
}

TEST_F(Switching, TheFirstPaintOfAFlightShowsItsOwnLevel)
{
    startFlight(briefingUi().continueButton);
    press(Qt::Key_Right);
    flyUntilEnd(); // level 0 won: the flight screen hides with its last frame, 149 fuel left
    ASSERT_EQ(record().level, 1);
    const QImage lastOfLevel0 = frameBand();

    // What the playfield, the caption and the gauges show in the first paint after the showing.
    struct FirstPaint : QObject
    {
        QWidget *playfield = nullptr;
        std::function<void()> onPaint;
        bool armed = true;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (armed && watched == playfield && event->type() == QEvent::Paint) {
                armed = false;
                onPaint();
            }
            return false;
        }
    } first;
    // The playfield paints the band of the scene's buffer once it has a frame, else nothing.
    QImage painted;
    bool hasFrame = false;
    QString caption;
    int fuel = -1, shield = -1;
    first.playfield = flightUi().playfield;
    first.onPaint = [&] {
        hasFrame = flightUi().playfield->hasFrame();
        painted = frameBand();
        caption = flightScreen->windowTitle();
        fuel = flightUi().fuelGauge->progress();
        shield = flightUi().shieldGauge->progress();
    };
    flightUi().playfield->installEventFilter(&first);
    startFlight(briefingUi().continueButton); // with the shield upgrade
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.armed; }, 5000));
    flightUi().playfield->removeEventFilter(&first);

    EXPECT_TRUE(hasFrame);
    EXPECT_EQ(caption, QStringLiteral("Talvo - level 1"));
    EXPECT_EQ(fuel, 150);
    EXPECT_EQ(shield, 300);
    EXPECT_FALSE(painted == lastOfLevel0) << "the last frame of level 0";
    EXPECT_TRUE(painted == frameBand()) << "the first frame of level 1";
}

TEST_F(Switching, TheLastFrameStaysWhileTheFlightWaitsForABox)
{
    startFlight(briefingUi().continueButton);
    press(Qt::Key_Left); // towards the wall, which ends the level in a few ticks of contact
    for (int tick = 0; tick < 5; ++tick)
        ASSERT_TRUE(flightScreen->tickTimer().fire());

    // Paused by an information box.
    dialogs.whileOpen = [&](const BoxCall &) {
        expectLastFrameShown("information box");
    };
    QTest::mousePress(flightUi().turboIndicator, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(lastBoxText(), QStringLiteral("turbo indicator"));

    // Ended: the destroyed vessel behind "level 0 failed.".
    bool checked = false;
    dialogs.whileOpen = [&](const BoxCall &call) {
        if (call.text != QStringLiteral("level 0 failed."))
            return;
        checked = true;
        expectLastFrameShown("level-end box");
        // The vessel's own pixels (where its mask is black) are the destroyed frame's.
        const SpriteSheets sheets = SpriteSheets::embedded();
        const QImage mask = sheets.vessel.copy(0, 0, 26, 26).convertToFormat(QImage::Format_RGB32);
        const QImage destroyed =
            sheets.vessel.copy(78, 0, 26, 26).convertToFormat(QImage::Format_RGB32);
        const QImage band = shownBand();
        const int left = program->game().flight().vessel.x - 13;
        const int top = program->game().flight().vessel.y - 13 - kPresentedTop;
        int vesselPixels = 0;
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 26; ++x)
                if (qRed(mask.pixel(x, y)) == 0 && qGreen(mask.pixel(x, y)) == 0 &&
                    qBlue(mask.pixel(x, y)) == 0) {
                    ++vesselPixels;
                    EXPECT_EQ(band.pixel(left + x, top + y) | 0xFF000000u,
                              destroyed.pixel(x, y) | 0xFF000000u)
                        << x << ", " << y;
                }
        EXPECT_GT(vesselPixels, 100);
    };
    flyUntilEnd();
    EXPECT_TRUE(checked);
}

} // namespace
} // namespace talvo::test
