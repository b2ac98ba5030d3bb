// SPDX-License-Identifier: GPL-3.0-or-later
// Rectangle copies on small hand-made images whose every byte is known.
#include "render_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace talvo {
namespace {

using test::made;

// Pixels that say where they came from.
QRgb sourcePixel(int x, int y)
{
    // The tests pass coordinates 0 to 5, so neither sum carries out of its byte, and pixel (2, 3)
    // reads 0xFF1283C5. Each position therefore has a colour of its own.
    return qRgb(0x10 + x, 0x80 + y, 0xC5);
}
// The blue byte alone shows a write in each mode: against the source's 0xC5, the marker's 0xF0
// becomes 0xC5 by copy, 0xC0 by AND and 0x35 by XOR.
constexpr QRgb kMarker = qRgb(0x3C, 0x5A, 0xF0);

// The expected result for one pixel, worked out independently of copyRect. It needs opaque inputs:
// AND then keeps alpha at 0xFF by itself.
uint32_t combined(CopyMode mode, uint32_t dst, uint32_t src)
{
    switch (mode) {
    case CopyMode::SrcCopy:
        return src;
    case CopyMode::SrcAnd:
        return dst & src;
    case CopyMode::SrcInvert:
        // XOR of two opaque alphas gives 0, so the colour bytes are masked out and alpha is put
        // back as 0xFF.
        return 0xFF000000u | ((dst ^ src) & 0x00FFFFFFu);
    }
    return 0;
}

TEST(CopyRect, ModesCombineTheColourBytesAndKeepAlphaOpaque)
{
    struct Case
    {
        CopyMode mode;
        QRgb dst, src, expected;
    };
    // The AND and XOR rows cover the two halves of sprite drawing: the mask cuts a hole, then the
    // image fills it. In the first AND row, 0xF0 & 0x3C gives 0x30 and 0xF0 & 0xFF gives 0xF0.
    const Case cases[] = {
        {CopyMode::SrcCopy, 0xFF123456, 0xFFABCDEF, 0xFFABCDEF},
        {CopyMode::SrcAnd, 0xFFF0F0F0, 0xFF3C3CFF, 0xFF3030F0},
        {CopyMode::SrcAnd, 0xFFE0E080, 0xFFFFFFFF, 0xFFE0E080}, // white mask keeps the scene
        {CopyMode::SrcAnd, 0xFFE0E080, 0xFF000000, 0xFF000000}, // black mask cuts it out
        {CopyMode::SrcInvert, 0xFF0F0F0F, 0xFFFFFFFF, 0xFFF0F0F0},
        {CopyMode::SrcInvert, 0xFF000000, 0xFF0000FF, 0xFF0000FF}, // into a cut-out: the colour
        {CopyMode::SrcInvert, 0xFFE0E080, 0xFF000000, 0xFFE0E080}, // black image: no change
    };
    for (const Case &c : cases) {
        // Both images are of one colour, so only the mode can affect the result; positions are
        // left to the clipping tests.
        QImage dst = made(3, 2, [&](int, int) { return c.dst; });
        const QImage src = made(3, 2, [&](int, int) { return c.src; });
        copyRect(dst, {0, 0, 3, 2}, src, {0, 0, 3, 2}, c.mode);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(dst.pixel(x, y), c.expected)
                    << std::hex << c.dst << " with " << c.src << " at " << x << ", " << y;
    }
}

// Copies a 4 x 4 source onto a 10 x 8 destination at every kind of edge, and compares the whole
// destination with what the copy should leave: the combined pixel inside both images, the
// marker elsewhere.
TEST(CopyRect, ClipsAtEveryEdgeOfTheDestination)
{
    const QImage src = made(6, 6, sourcePixel);
    const Rect from{1, 2, 5, 6}; // 4 x 4 inside the source
    struct Case
    {
        const char *name;
        int left, top;
    };
    // Destination clipping must move the source start too. With left at -2, destination columns 0
    // and 1 show source columns 3 and 4; with top at -3, only source row 5 is left, in row 0. The
    // "just off" cases touch the edge exactly: -4 + 4 = 0, and right and bottom are exclusive.
    const Case cases[] = {
        {"inside", 3, 2},
        {"over the left edge", -2, 3},
        {"over the top", 4, -3},
        {"over the right", 8, 1},
        {"over the bottom", 2, 6},
        {"top-left corner", -1, -1},
        {"bottom-right corner", 7, 5},
        {"just off the right", 10, 2},
        {"just off the left", -4, 2},
        {"just off the bottom", 0, 8},
        {"far off", -100000, 2000000000},
    };
    for (CopyMode mode : {CopyMode::SrcCopy, CopyMode::SrcAnd, CopyMode::SrcInvert}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", mode " << int(mode));
            QImage dst = made(10, 8, [](int, int) { return kMarker; });
            const Rect to{c.left, c.top, c.left + 4, c.top + 4};
            copyRect(dst, to, src, from, mode);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 10; ++x) {
                    const bool covered =
                        x >= to.left && x < to.right && y >= to.top && y < to.bottom;
                    const QRgb expected =
                        covered
                            ? combined(mode, kMarker,
                                       sourcePixel(x - to.left + from.left, y - to.top + from.top))
                            : kMarker;
                    ASSERT_EQ(dst.pixel(x, y), expected) << x << ", " << y;
                }
        }
    }
}

TEST(CopyRect, SourcePixelsOutsideTheSourceAreNotCopied)
{
    const QImage src = made(4, 4, sourcePixel);
    QImage dst = made(10, 10, [](int, int) { return kMarker; });
    copyRect(dst, {2, 2, 8, 8}, src, {-2, 1, 4, 7}, CopyMode::SrcCopy);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The rectangles' offsets, written out. Source columns 0 to 3 land on x 4 to 7 and
            // rows 1 to 3 on y 2 to 4, so 12 of the 36 destination pixels change.
            const int sx = x - 2 - 2, sy = y - 2 + 1;
            const bool copied =
                x >= 2 && x < 8 && y >= 2 && y < 8 && sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
            EXPECT_EQ(dst.pixel(x, y), copied ? sourcePixel(sx, sy) : kMarker) << x << ", " << y;
        }
}

TEST(CopyRect, AnEmptySourceDrawsNothing)
{
    const QImage src = made(6, 6, sourcePixel);
    // No area at all, zero width with a height, and a right edge left of the left one. The
    // destination is 26 x 26 each time, so the copied size cannot be taken from it alone.
    for (const Rect &from : {Rect{0, 0, 0, 0}, Rect{2, 2, 2, 5}, Rect{3, 3, 1, 5}}) {
        QImage dst = made(30, 30, [](int, int) { return kMarker; });
        const QImage before = dst.copy();
        copyRect(dst, {0, 0, 26, 26}, src, from, CopyMode::SrcCopy);
        EXPECT_EQ(dst, before);
    }
}

TEST(CopyRect, ACopyOfTheDestinationKeepsItsPixels)
{
    QImage dst = made(5, 5, [](int, int) { return kMarker; });
    // If the copy wrote to the pixels without detaching first, this second handle would change
    // along with dst.
    const QImage shared = dst; // implicitly shared until the copy writes
    copyRect(dst, {0, 0, 5, 5}, made(5, 5, sourcePixel), {0, 0, 5, 5}, CopyMode::SrcCopy);
    EXPECT_EQ(shared.pixel(2, 2), kMarker);
    EXPECT_EQ(dst.pixel(2, 2), sourcePixel(2, 2));
}

} // namespace
} // namespace talvo
