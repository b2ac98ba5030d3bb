// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/colors.h"
#include "toolkit/design.h"
#include "toolkit/exitrequest.h"
#include "toolkit/gauge.h"
#include "toolkit/paintbox.h"
#include "toolkit/shape.h"
#include "toolkit/timer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace talvo {
namespace {

TEST(Colors, BgrColorIsBlueInTheHighByte)
{
    EXPECT_EQ(toQColor(kColorRed), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(kColorGreen), QColor(0, 128, 0));
    EXPECT_EQ(toQColor(kColorPurple), QColor(128, 0, 128));
    // Red sits in the low byte: $FFD5EA splits into blue FF, green D5 and red EA, which QColor
    // takes in the opposite order.
    EXPECT_EQ(toQColor(16766442), QColor(0xEA, 0xD5, 0xFF)); // $FFD5EA, light lavender
    EXPECT_EQ(toQColor(5592575), QColor(0xFF, 0x55, 0x55));  // $5555FF, light red
    EXPECT_EQ(toQColor(kColorButtonFace), QColor(240, 240, 240));

    // A colour can be written as a name, a decimal number or $ with hex digits. An unknown name
    // gives no colour, and neither does a number with letters after it: 12ab must not be read as
    // 12.
    const std::pair<const char *, std::optional<BgrColor>> texts[] = {
        {"buttonFace", kColorButtonFace},
        {"scrollBar", kColorScrollBar},
        {"white", kColorWhite},
        {"16766442", 16766442},
        {"$FFD5EA", 0xFFD5EA},
        {"noSuchColour", std::nullopt},
        {"12ab", std::nullopt},
        {"", std::nullopt},
    };
    for (auto [text, color] : texts)
        EXPECT_EQ(parseBgrColor(QString::fromLatin1(text)), color) << text;
}

// The fuel and the shield gauge share one scheme.
TEST(Colors, GaugesShareTheThresholds)
{
    // The values sit on both sides of each threshold: 90 is the lowest green and 45 the lowest
    // purple, so an off-by-one in either comparison fails here.
    for (auto [value, colour] : {std::pair{600, kColorGreen},
                                 {90, kColorGreen},
                                 {89, kColorPurple},
                                 {45, kColorPurple},
                                 {44, kColorRed},
                                 {0, kColorRed}})
        EXPECT_EQ(gaugeColor(value), colour) << value;
}

TEST(Gauge, ProgressClampsAndPercentTruncates)
{
    Gauge gauge;
    gauge.setMinValue(0);
    gauge.setMaxValue(600);
    // Each row is the value written, the progress read back, the percentage and its text. 599 of
    // 600 is 99.8 percent and must show 99, so 100% appears only when the gauge is full; 700 and
    // -5 are clamped to the range before the percentage is taken.
    const std::tuple<int, int, int, const char *> cases[] = {
        {150, 150, 25, "25%"}, {700, 600, 100, "100%"}, {-5, 0, 0, "0%"},
        {599, 599, 99, "99%"}, {5, 5, 0, "0%"},         {449, 449, 74, "74%"},
    };
    for (auto [write, read, percent, text] : cases) {
        gauge.setProgress(write);
        EXPECT_EQ(gauge.progress(), read) << write;
        EXPECT_EQ(gauge.percentDone(), percent) << write;
        EXPECT_EQ(gauge.text(), QString::fromLatin1(text)) << write;
    }
}

TEST(Gauge, FillsFromTheBottom)
{
    Gauge gauge;
    gauge.resize(65, 100);
    gauge.setMaxValue(600);
    gauge.setForeColor(kColorGreen);
    gauge.setBackColor(kColorScrollBar);
    // Half of 600, so half of the 98 inner rows: 1 to 49 keep the back colour and 50 to 98 are
    // filled.
    gauge.setProgress(300);
    const QImage image = gauge.grab().toImage();
    // Inside the one-pixel frame, 98 rows: the lower 49 filled. Look away from the text.
    EXPECT_EQ(image.pixelColor(3, 1), toQColor(kColorScrollBar));
    // Rows 49 and 50 are the two sides of the fill's edge; a rounding change of one row shows
    // here.
    EXPECT_EQ(image.pixelColor(3, 49), toQColor(kColorScrollBar));
    EXPECT_EQ(image.pixelColor(3, 50), toQColor(kColorGreen));
    EXPECT_EQ(image.pixelColor(3, 98), toQColor(kColorGreen));
    EXPECT_EQ(image.pixelColor(0, 50), QColor(Qt::black));
}

TEST(Shape, ReportsEveryButtonAndPaintsItsBrush)
{
    Shape shape;
    shape.resize(17, 17);
    shape.setBrushColor(kColorGreen);
    QSignalSpy spy(&shape, &Shape::mouseDown);
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mousePress(&shape, b, {}, QPoint(8, 8));
    // Asserted, because the next line reads the second recorded signal and would run past the list
    // if presses were missing.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(1).at(0).value<Qt::MouseButton>(), Qt::RightButton);

    const QImage image = shape.grab().toImage();
    // The outline is one pixel wide and reaches both extreme corners of the 17 by 17 shape, while
    // (1, 1) already shows the brush.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(8, 8), toQColor(kColorGreen));
    EXPECT_EQ(image.pixelColor(1, 1), toQColor(kColorGreen));
}

TEST(PaintBox, ShowsOnlyTheBandAndScalesPixelForPixel)
{
    // A checkerboard of single pixels: any smoothing would blend neighbours into grey.
    QImage frame(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    PaintBox box;
    box.resize(40, 30);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    box.setPalette(palette);
    // The band is rows 10 to 29 of the frame. It is drawn at the same height in the box, and rows
    // 0 to 9 show the palette's window colour.
    box.setSource(&frame, QRect(0, 10, 40, 20));

    // At ratio 2 the image has 80 by 60 device pixels, but the painter still works in 40 by 30
    // logical ones. The black fill matches neither the window colour nor the checkerboard, so a
    // pixel left unpainted is noticed.
    auto paintAt = [&](qreal ratio) {
        QImage out(QSize(40, 30) * ratio, QImage::Format_RGB32);
        out.setDevicePixelRatio(ratio);
        out.fill(Qt::black);
        QPainter painter(&out);
        box.render(&painter);
        return out;
    };
    // Row 15 lies inside the band, so the window colour there proves that setting the source alone
    // draws nothing.
    EXPECT_EQ(paintAt(1).pixelColor(5, 15), QColor(1, 2, 3)) << "nothing before the first present";

    box.present();
    for (qreal ratio : {1.0, 2.0}) {
        const QImage out = paintAt(ratio);
        const int n = int(ratio);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                for (int dy = 0; dy < n; ++dy)
                    for (int dx = 0; dx < n; ++dx) {
                        // Each logical pixel must cover an n by n block of exactly its own colour.
                        const QRgb expected = y < 10 ? qRgb(1, 2, 3) : frame.pixel(x, y);
                        ASSERT_EQ(out.pixel(x * n + dx, y * n + dy), expected)
                            << "ratio " << ratio << " at " << x << ", " << y;
                    }
    }
}

TEST(Timer, EnablingTwiceDoesNotRestartAndManualTicksNeedEnabling)
{
    Timer timer(30);
    timer.setManual(true);
    QSignalSpy spy(&timer, &Timer::timeout);
    // In manual mode fire() stands in for the clock; it returns whether the tick was delivered,
    // which needs the timer enabled.
    EXPECT_FALSE(timer.fire());
    timer.setEnabled(true);
    timer.setEnabled(true);
    EXPECT_TRUE(timer.fire());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.fire());
    // One signal from three calls of fire(): the calls before enabling and after disabling emit
    // nothing, and neither does enabling twice.
    EXPECT_EQ(spy.count(), 1);

    // The real clock: ticks arrive while enabled and stop when disabled.
    Timer real(5);
    QSignalSpy realSpy(&real, &Timer::timeout);
    real.setEnabled(true);
    // wait() runs the event loop until the first tick, for at most a second.
    EXPECT_TRUE(realSpy.wait(1000));
    real.setEnabled(false);
    const int seen = realSpy.count();
    // Six periods of 5 ms, long enough for a timer that kept running to add to the count.
    QTest::qWait(30);
    EXPECT_EQ(realSpy.count(), seen);
}

TEST(ExitRequest, StopsTheLoopAfterTheRunningHandler)
{
    ExitRequest exitRequest;
    bool handlerFinished = false;
    // Shared rather than a local captured by reference: the inner timer's event can still be
    // pending when this test returns, and its handler must not write to a dead stack variable.
    auto laterEventHandled = std::make_shared<bool>(false);
    QTimer::singleShot(0, [&, laterEventHandled] {
        exitRequest.request();
        handlerFinished = true; // the handler still runs to its end
        QTimer::singleShot(0, [laterEventHandled] { *laterEventHandled = true; });
    });
    // The inner timer is queued after the exit request, so the loop must return before reaching
    // it.
    const int code = QApplication::exec();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(exitRequest.isRequested());
    EXPECT_TRUE(handlerFinished);
    EXPECT_FALSE(*laterEventHandled);
}

TEST(Design, TheChosenFontIsInstalled)
{
    const QFont font = designFont(-16);
    // QFontInfo reports the font actually used, where QFont would only repeat the requested
    // family, so a silent fallback fails the test.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kDesignFontFamily))
        << "the set-up installs it";
}

} // namespace
} // namespace talvo
