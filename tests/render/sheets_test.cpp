// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded pictures against their descriptions: sizes, the colours of every cell, the masks
// and images that pair up, and the shapes that have to line up across cells.
#include "render_support.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace talvo {
namespace {

using namespace talvo::test;

// Compares the embedded sheets with shapes written as coordinate formulas, colour sets and
// inclusive bounding boxes. A test cuts cells out with tileOf or cellOf, by code or by sheet
// position, and joins tiles into one block where a shape crosses their edges. It then walks the
// pixels, and since most shape checks compare two conditions for equality, a stray pixel fails as
// surely as a missing one. The helpers keep nothing between calls, so the tests do not depend on
// each other's order.
struct Box
{
    // Starts inside out, so the first counted pixel sets all four edges through min and max. If
    // nothing counts, left stays above right and the box equals no real one. Works for coordinates
    // from 0 up to 1 << 20.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1; // inclusive
    friend bool operator==(const Box &, const Box &) = default;
};

// GoogleTest finds this by argument lookup and prints the edges of a Box when a comparison fails,
// so it has to stay in the same namespace as Box.
std::ostream &operator<<(std::ostream &out, const Box &b)
{
    return out << "x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
}

// The predicate sees only the colour, not the place, so a single stray pixel far from the shape
// stretches the box and shows up in the comparison.
Box boundingBox(const QImage &image, const std::function<bool(QRgb)> &counts)
{
    Box box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (counts(image.pixel(x, y))) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// Needs at least one row, and every row as long as the first, since the width comes from codes[0].
// {{2}, {6}} gives a block 26 wide and 52 high.
QImage joined(const std::vector<std::vector<int>> &codes)
{
    const int rows = int(codes.size()), columns = int(codes[0].size());
    QImage block(26 * columns, 26 * rows, QImage::Format_RGB32);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // The tile in row 1, column 0 fills x 0..25, y 26..51, so the coordinates the tests
            // use run on across the seams.
            const QImage tile = tileOf(embeddedSheets().tiles, codes[size_t(r)][size_t(c)]);
            for (int y = 0; y < 26; ++y)
                for (int x = 0; x < 26; ++x)
                    block.setPixel(26 * c + x, 26 * r + y, tile.pixel(x, y));
        }
    return block;
}

// A square outline one pixel thick, with the same limits for x and y. The inside test matters:
// with limits 13 and 37, the point (13, 50) has x == low but lies below the square.
bool onOutline(int x, int y, int low, int high)
{
    const bool inside = x >= low && x <= high && y >= low && y <= high;
    return inside && (x == low || x == high || y == low || y == high);
}

TEST(Sheets, SizesAndPlainPictures)
{
    EXPECT_EQ(embeddedSheets().white.size(), QSize(600, 500));
    // 104 x 156 is 4 columns by 6 rows of 26-pixel tiles. The vessel sheet is 5 by 2 cells of 26,
    // and the bots sheet 4 by 2 cells of 20.
    EXPECT_EQ(embeddedSheets().tiles.size(), QSize(104, 156));
    EXPECT_EQ(embeddedSheets().vessel.size(), QSize(130, 52));
    EXPECT_EQ(embeddedSheets().bots.size(), QSize(80, 40));
    // One pixel of another colour would add a second element to the set and fail the comparison.
    EXPECT_EQ(coloursOf(embeddedSheets().white), std::set<QRgb>{kWhite});
}

// Every obstacle and floor tile, laid out the way the pieces are meant to join: the whole block
// is compared pixel by pixel with the shape it has to make.
TEST(TileSheet, ObstaclePiecesJoinIntoTheirShapes)
{
    struct Case
    {
        const char *name;
        std::vector<std::vector<int>> codes;
        // Takes block coordinates, not tile coordinates, and returns the colour wanted there.
        std::function<QRgb(int, int)> expected;
    };
    // The outlines cross the seam at 26 on purpose: the far side at 37 is pixel 11 of the second
    // tile, so a piece drawn one pixel off breaks the line.
    const std::vector<Case> cases = {
        {"0 1 over 4 5: a grey square outlined at 13..37",
         {{0, 1}, {4, 5}},
         [](int x, int y) {
             if (onOutline(x, y, 13, 37))
                 return kBlack;
             return x > 13 && x < 37 && y > 13 && y < 37 ? kGrey : kFloor;
         }},
        {"8 9 over 12 13: a floor window outlined at 11..39",
         {{8, 9}, {12, 13}},
         [](int x, int y) {
             if (onOutline(x, y, 11, 39))
                 return kBlack;
             // Grey and floor swap places compared with the case before: here the grey is outside
             // the outline.
             return x > 11 && x < 39 && y > 11 && y < 39 ? kFloor : kGrey;
         }},
        {"2 over 6: a horizontal bar",
         {{2}, {6}},
         [](int, int y) {
             // x plays no part, so the bar runs through both side edges and repeats of the pieces
             // side by side join without a gap.
             if (y == 13 || y == 37)
                 return kBlack;
             return y > 13 && y < 37 ? kGrey : kFloor;
         }},
        {"10 left of 11: a vertical bar",
         {{10, 11}},
         [](int x, int) {
             if (x == 13 || x == 37)
                 return kBlack;
             return x > 13 && x < 37 ? kGrey : kFloor;
         }},
        {"14: all grey",
         {{14}},
         [](int, int) {
             return kGrey;
         }},
        {"15: all floor",
         {{15}},
         [](int, int) {
             return kFloor;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage block = joined(c.codes);
        // Every mismatch is counted but only the first five are reported, which keeps a wholly
        // wrong tile from flooding the log. The check after the loops then shows the total.
        int wrong = 0;
        for (int y = 0; y < block.height(); ++y)
            for (int x = 0; x < block.width(); ++x)
                if (block.pixel(x, y) != c.expected(x, y) && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel " << x << ", " << y;
                }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(TileSheet, BeaconIsADarkRedDiamond)
{
    const QImage beacon = tileOf(embeddedSheets().tiles, 3);
    EXPECT_EQ(coloursOf(beacon), (std::set<QRgb>{kFloor, kDarkRed}));
    // A distance of at most 3, counted along rows and columns from (12, 12), gives 25 pixels
    // spanning 9..15 both ways. The colour set above already makes all the others floor.
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 26; ++x)
            EXPECT_EQ(beacon.pixel(x, y) == kDarkRed, std::abs(x - 12) + std::abs(y - 12) <= 3)
                << x << ", " << y;
}

TEST(TileSheet, HavenIsAnOutlinedLightBlueDiscWithACross)
{
    const QImage haven = tileOf(embeddedSheets().tiles, 7);
    EXPECT_EQ(coloursOf(haven), (std::set<QRgb>{kFloor, kLightBlue, kBlack}));
    // Box takes left, top, right, bottom: here 9 by 9 pixels centred on (12, 11).
    EXPECT_EQ(boundingBox(haven, [](QRgb c) { return c != kFloor; }), (Box{8, 7, 16, 15}));
    // Outlined: whatever touches the floor is black. The cross: the centre and its four arms.
    for (int y = 1; y < 25; ++y)
        for (int x = 1; x < 25; ++x) {
            // The loops stop one pixel short of the tile's edge so that all four neighbours exist.
            // The box checked above keeps the disc well inside that range.
            const bool touchesFloor =
                haven.pixel(x - 1, y) == kFloor || haven.pixel(x + 1, y) == kFloor ||
                haven.pixel(x, y - 1) == kFloor || haven.pixel(x, y + 1) == kFloor;
            // Checked one way only: black is also allowed away from the floor, because the cross
            // inside the disc needs it.
            if (haven.pixel(x, y) != kFloor && touchesFloor) {
                EXPECT_EQ(haven.pixel(x, y), kBlack) << x << ", " << y;
            }
        }
    for (auto [x, y] : {std::pair{12, 11}, {11, 11}, {13, 11}, {12, 10}, {12, 12}})
        EXPECT_EQ(haven.pixel(x, y), kBlack) << x << ", " << y;
    // Two diagonal neighbours of the centre, light blue, so that a filled black 3 x 3 block does
    // not pass for a cross.
    for (auto [x, y] : {std::pair{11, 10}, {13, 12}})
        EXPECT_EQ(haven.pixel(x, y), kLightBlue) << x << ", " << y;
}

// The pattern's pieces, as 4-connected groups of one colour.
std::vector<std::vector<std::pair<int, int>>> piecesOf(const QImage &image, QRgb colour)
{
    // Indexed row first, seen[y][x], while the pixels and the stored pairs are x first.
    std::vector<std::vector<bool>> seen(size_t(image.height()),
                                        std::vector<bool>(size_t(image.width())));
    std::vector<std::vector<std::pair<int, int>>> pieces;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (seen[size_t(y)][size_t(x)] || image.pixel(x, y) != colour)
                continue;
            // The first pixel found seeds both the piece and the stack of pixels whose neighbours
            // are still to be looked at, so a piece is never empty.
            std::vector<std::pair<int, int>> piece{{x, y}}, todo{{x, y}};
            seen[size_t(y)][size_t(x)] = true;
            while (!todo.empty()) {
                auto [px, py] = todo.back();
                todo.pop_back();
                for (auto [nx, ny] :
                     {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
                    // The bounds come first: seen and the image may only be read once the
                    // neighbour is known to lie inside. Diagonal neighbours are not tried, so
                    // squares touching at a corner remain separate pieces.
                    if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height() ||
                        seen[size_t(ny)][size_t(nx)] || image.pixel(nx, ny) != colour)
                        continue;
                    // Marked when pushed, not when popped. Otherwise a pixel reached from two
                    // neighbours would enter the piece twice and spoil the pixel counts taken from
                    // its size.
                    seen[size_t(ny)][size_t(nx)] = true;
                    piece.push_back({nx, ny});
                    todo.push_back({nx, ny});
                }
            }
            pieces.push_back(piece);
        }
    return pieces;
}

TEST(TileSheet, PadsAreOutlinedDiscs45AcrossWithTheirPattern)
{
    struct Case
    {
        const char *name;
        int left; // of the 52 x 52 block: codes 16 17 over 20 21, or 18 19 over 22 23
        std::array<uint8_t, 4> codes; // top-left, top-right, bottom-left, bottom-right
        QRgb disc;
        QRgb pattern;
    };
    for (const Case &c : {Case{"start pad", 0, kStartPad, kLavender, kGrey},
                          Case{"goal pad", 52, kGoalPad, kLightBlue, kDarkGrey}}) {
        SCOPED_TRACE(c.name);
        const QImage pad = joined({{c.codes[0], c.codes[1]}, {c.codes[2], c.codes[3]}});
        // Top 104 is tile row 4, where code 16 starts at 4 codes a row. The two ways of cutting
        // out the pad must agree before the rest is measured on it.
        EXPECT_EQ(
            pad, cellOf(embeddedSheets().tiles, c.left, 104, 52)); // the codes' cells are the block
        const std::set<QRgb> colours{kFloor, kBlack, c.disc, c.pattern};
        // Each quarter on its own must show all four colours, so no tile may lack its share of the
        // rim or the pattern.
        for (int code : c.codes)
            EXPECT_EQ(coloursOf(tileOf(embeddedSheets().tiles, code)), colours) << "code " << code;

        auto notFloor = [](QRgb colour) {
            return colour != kFloor;
        };
        // 3..47 inclusive is 45 pixels, with the centre at 25.
        EXPECT_EQ(boundingBox(pad, notFloor), (Box{3, 3, 47, 47}));
        for (int i = 3; i <= 47; ++i) { // 45 across through the centre, both ways
            EXPECT_NE(pad.pixel(i, 25), kFloor) << i;
            EXPECT_NE(pad.pixel(25, i), kFloor) << i;
        }
        // Black exactly where the disc meets the floor.
        for (int y = 1; y < 51; ++y)
            for (int x = 1; x < 51; ++x) {
                const bool rim = pad.pixel(x, y) != kFloor &&
                                 (pad.pixel(x - 1, y) == kFloor || pad.pixel(x + 1, y) == kFloor ||
                                  pad.pixel(x, y - 1) == kFloor || pad.pixel(x, y + 1) == kFloor);
                // Equality both ways: a gap in the rim fails, and so does any black inside the
                // disc.
                EXPECT_EQ(pad.pixel(x, y) == kBlack, rim) << x << ", " << y;
            }

        // Six small filled squares and one long rectangle outline holding the disc's colour.
        int squares = 0, outlines = 0;
        for (const auto &piece : piecesOf(pad, c.pattern)) {
            Box box;
            for (auto [x, y] : piece) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
            // The edges are inclusive, hence the + 1.
            const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
            // As many pixels as the box has room for means the square is filled: 2 by 2 needs 4.
            if (w == h && w <= 4 && int(piece.size()) == w * h) {
                ++squares;
            } else if (w > 2 * h && int(piece.size()) == 2 * (w + h) - 4) {
                ++outlines;
                // A filled bar two pixels high has the same count as an outline of that size, 2 *
                // (w + 2) - 4 = 2 * w. Looking just inside the corner tells them apart. The - 4
                // takes off the corners, counted twice by the sides.
                EXPECT_EQ(pad.pixel(box.left + 1, box.top + 1), c.disc);
            } else {
                ADD_FAILURE() << "stray piece " << box;
            }
        }
        EXPECT_EQ(squares, 6);
        EXPECT_EQ(outlines, 1);
    }
}

// Four 2 x 2 squares above and below an outline 12 wide and 4 high. All of it mirrors about the
// middle of a 26-pixel cell: 10 pairs with 15 and 7 with 18, each adding up to 25.
bool inVesselPattern(int x, int y)
{
    const bool square =
        (x == 10 || x == 11 || x == 14 || x == 15) && (y == 7 || y == 8 || y == 17 || y == 18);
    const bool outline =
        (x >= 7 && x <= 18 && (y == 11 || y == 14)) || (y >= 11 && y <= 14 && (x == 7 || x == 18));
    return square || outline;
}

TEST(VesselSheet, MaskIsABlackDiscTouchingAllSides)
{
    const QImage mask = cellOf(embeddedSheets().vessel, 0, 0, 26);
    EXPECT_EQ(coloursOf(mask), (std::set<QRgb>{kBlack, kWhite}));
    EXPECT_EQ(boundingBox(mask, [](QRgb c) { return c == kBlack; }), (Box{0, 0, 25, 25}));
    for (int y = 0; y < 26; ++y) {
        // Column 12 and then row 13 are black from edge to edge; the loop variable serves as x in
        // the second check.
        EXPECT_EQ(mask.pixel(12, y), kBlack) << y;
        EXPECT_EQ(mask.pixel(y, 13), kBlack) << y;
        // ASSERT rather than EXPECT, so one lopsided pixel ends the test instead of being reported
        // again for each of its mirror images.
        for (int x = 0; x < 26; ++x) // round: the same under both mirrors and the diagonal
            ASSERT_TRUE(mask.pixel(x, y) == mask.pixel(25 - x, y) &&
                        mask.pixel(x, y) == mask.pixel(x, 25 - y) &&
                        mask.pixel(x, y) == mask.pixel(y, x))
                << x << ", " << y;
    }
    for (auto [x, y] : {std::pair{0, 0}, {25, 0}, {0, 25}, {25, 25}})
        EXPECT_EQ(mask.pixel(x, y), kWhite);
}

TEST(VesselSheet, FiveFramesShareDiscAndPatternInsideTheMask)
{
    struct Case
    {
        const char *name;
        // The cell's corner in the sheet, in pixels.
        int left, top;
        QRgb disc;
        QRgb pattern;
    };
    const Case cases[] = {
        {"normal", 26, 0, kLavender, kGrey},    {"hit", 52, 0, kOrange, kLavender},
        {"destroyed", 78, 0, kGrey, kLavender}, {"haven", 104, 0, kLightBlue, kBlack},
        {"goal", 52, 26, kBlue, kGrey},
    };
    const QImage mask = cellOf(embeddedSheets().vessel, 0, 0, 26);
    // Null until the first frame has been measured. That frame is then compared with itself, and
    // each later one with it.
    QImage firstShape;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage frame = cellOf(embeddedSheets().vessel, c.left, c.top, 26);
        QImage shape(26, 26, QImage::Format_RGB32); // the disc: white where it is
        shape.fill(kBlack);
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 26; ++x) {
                const QRgb p = frame.pixel(x, y);
                // The pattern's place decides, not its colour: the haven frame's pattern is black,
                // like the rim, so colour alone could not tell them apart. For the same reason
                // pattern pixels count as disc in shape below.
                if (inVesselPattern(x, y)) {
                    EXPECT_EQ(p, c.pattern) << x << ", " << y;
                } else {
                    EXPECT_TRUE(p == c.disc || p == kBlack) << x << ", " << y;
                }
                if (inVesselPattern(x, y) || p != kBlack)
                    shape.setPixel(x, y, kWhite);
                // The image convention, and the rim: the mask's edge stays black.
                if (mask.pixel(x, y) == kWhite) {
                    EXPECT_EQ(p, kBlack) << x << ", " << y;
                }
                // The cell's own border counts as edge and is tested first, which also keeps the
                // four neighbour reads inside the image.
                const bool maskEdge =
                    mask.pixel(x, y) == kBlack &&
                    (x == 0 || y == 0 || x == 25 || y == 25 || mask.pixel(x - 1, y) == kWhite ||
                     mask.pixel(x + 1, y) == kWhite || mask.pixel(x, y - 1) == kWhite ||
                     mask.pixel(x, y + 1) == kWhite);
                if (maskEdge) {
                    EXPECT_EQ(p, kBlack) << x << ", " << y;
                }
            }
        // 24 across, one pixel in from the mask's 0..25 on each side, which leaves room for the
        // black rim.
        EXPECT_EQ(boundingBox(shape, [](QRgb p) { return p == kWhite; }), (Box{1, 1, 24, 24}));
        for (int i = 1; i <= 24; ++i)
            EXPECT_EQ(shape.pixel(i, 12), kWhite) << i;
        if (firstShape.isNull())
            firstShape = shape;
        EXPECT_EQ(shape, firstShape);
    }
}

TEST(VesselSheet, UnusedCellsArePlain)
{
    // The second row without the goal frame at (52, 26). Only a single colour is asked for,
    // whichever it is.
    for (auto [left, top] : {std::pair{0, 26}, {26, 26}, {78, 26}, {104, 26}})
        EXPECT_EQ(coloursOf(cellOf(embeddedSheets().vessel, left, top, 26)).size(), 1u)
            << left << ", " << top;
}

TEST(BotSheet, RingMaskIsAThinClosedCircleOf52Pixels)
{
    const QImage mask = cellOf(embeddedSheets().bots, 0, 20, 20);
    EXPECT_EQ(coloursOf(mask), (std::set<QRgb>{kBlack, kWhite}));
    EXPECT_EQ(boundingBox(mask, [](QRgb c) { return c == kBlack; }), (Box{0, 0, 19, 19}));
    int ring = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            if (mask.pixel(x, y) != kBlack)
                continue;
            ++ring;
            int neighbours = 0;
            // Counts the black pixels among the eight around this one. (dx || dy) leaves out the
            // pixel itself, and contains() comes before the read so that nothing outside the cell
            // is touched.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    neighbours += (dx || dy) && QRect(0, 0, 20, 20).contains(x + dx, y + dy) &&
                                  mask.pixel(x + dx, y + dy) == kBlack;
            // One neighbour would be a loose end, three or more a branch or a thick spot. Exactly
            // two everywhere leaves only closed lines.
            EXPECT_EQ(neighbours, 2) << x << ", " << y;
        }
    EXPECT_EQ(ring, 52);
    EXPECT_EQ(mask.pixel(10, 10), kWhite); // a ring, not a disc
}

TEST(BotSheet, DottedRingMixesGreyAndBlueOnTheMasksPixels)
{
    const QImage mask = cellOf(embeddedSheets().bots, 0, 20, 20);
    const QImage dotted = cellOf(embeddedSheets().bots, 20, 20, 20);
    std::vector<std::pair<double, QRgb>> alongRing;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const QRgb p = dotted.pixel(x, y);
            if (mask.pixel(x, y) == kWhite) {
                EXPECT_EQ(p, kBlack) << x << ", " << y;
                continue;
            }
            EXPECT_TRUE(p == kDarkGrey || p == kRingBlue) << x << ", " << y;
            // 9.5 is the middle of 0..19, so no pixel sits on the centre and each has a direction.
            // The angle comes first in the pair, so sorting puts the pixels in order round the
            // ring.
            alongRing.push_back({std::atan2(y - 9.5, x - 9.5), p});
        }
    std::sort(alongRing.begin(), alongRing.end());
    const auto grey = std::count_if(alongRing.begin(), alongRing.end(),
                                    [](const auto &d) { return d.second == kDarkGrey; });
    // 24 grey and 28 blue make up the 52 pixels of the mask's ring.
    EXPECT_EQ(grey, 24);
    EXPECT_EQ(alongRing.size() - size_t(grey), 28u);
    // Evenly: going round, never more than two dots of one colour in a row.
    const size_t n = alongRing.size();
    // The remainder closes the ring: with 52 dots, i = 51 is compared with dots 0 and 1, so a run
    // across the start of the sort order is caught too.
    for (size_t i = 0; i < n; ++i) {
        const QRgb c = alongRing[i].second;
        EXPECT_FALSE(c == alongRing[(i + 1) % n].second && c == alongRing[(i + 2) % n].second)
            << "three in a row from " << i;
    }
}

TEST(BotSheet, BlackFrameAndUnusedCells)
{
    // The one plain cell whose colour matters; those below may be any single colour.
    EXPECT_EQ(coloursOf(cellOf(embeddedSheets().bots, 40, 20, 20)), std::set<QRgb>{kBlack});
    for (auto [left, top] : {std::pair{0, 0}, {20, 0}, {40, 0}, {60, 0}, {60, 20}})
        EXPECT_EQ(coloursOf(cellOf(embeddedSheets().bots, left, top, 20)).size(), 1u)
            << left << ", " << top;
}

TEST(GameIcon, DarkGreenSquaresAndBarOnTransparent)
{
    // A format with alpha, so that the transparent pixels can be told from the drawn ones whatever
    // format the icon is held in.
    const QImage icon = gameIcon().convertToFormat(QImage::Format_ARGB32);
    // ASSERT, since the loops below would read outside a smaller icon.
    ASSERT_EQ(icon.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Four 5 x 5 squares in mirrored places. The bar fills the whole width of rows 6..9,
            // which leaves rows 5 and 10 clear between them.
            const bool squares = (y <= 4 || y >= 11) && ((x >= 2 && x <= 6) || (x >= 9 && x <= 13));
            const bool bar = y >= 6 && y <= 9;
            if (squares || bar) {
                EXPECT_EQ(icon.pixel(x, y), kDarkGreen) << x << ", " << y;
            } else {
                // Only the alpha is checked: the colour stored under a fully transparent pixel
                // does not show.
                EXPECT_EQ(qAlpha(icon.pixel(x, y)), 0) << x << ", " << y;
            }
        }
}

} // namespace
} // namespace talvo
