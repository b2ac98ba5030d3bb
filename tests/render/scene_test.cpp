// SPDX-License-Identifier: GPL-3.0-or-later
// The scene's bitmaps and frames, compared pixel for pixel with pictures the tests put together
// themselves, from the sheets' cells and a slow per-pixel sprite drawing.
#include "model/game.h"
#include "model/thrust.h"
#include "render_support.h"

#include <QPainter>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace talvo {
namespace {

using namespace talvo::test;

// The white picture's pixels beyond the 598 x 494 the bitmaps take.
constexpr QRgb kOutside = qRgb(255, 0, 200);

// Sheets whose every pixel tells which sheet and which position it comes from, so a copy from
// the wrong place cannot go unnoticed.
SpriteSheets tellingSheets()
{
    // Blue tells the sheets apart: at most 33 here, then 0x40, 0x80 and 0xC0. In this one it also
    // holds the multiples of 256 that red and green lose, so (300, 260) becomes (44, 4, 17). The
    // sheet is 2 columns and 6 rows larger than the bitmaps, and that margin is kOutside.
    return {made(600, 500,
                 [](int x, int y) {
                     return x >= 598 || y >= 494 ? kOutside
                                                 : qRgb(x % 256, y % 256, 16 * (x / 256) + y / 256);
                 }),
            made(104, 156, [](int x, int y) { return qRgb(x, y, 0x40); }),
            made(130, 52, [](int x, int y) { return qRgb(x, y + 100, 0x80); }),
            made(80, 40, [](int x, int y) { return qRgb(x + 100, y, 0xC0); })};
}

// The sprites' pictures, straight from the sheets.
struct Sprites
{
    // Bots and blips share one mask cell and differ only in the image laid over it. The whole
    // vessel sheet is kept because frame() cuts its cell on demand.
    explicit Sprites(const SpriteSheets &sheets)
        : vesselMask(cellOf(sheets.vessel, 0, 0, 26)), ringMask(cellOf(sheets.bots, 0, 20, 20)),
          dottedRing(cellOf(sheets.bots, 20, 20, 20)), blackFrame(cellOf(sheets.bots, 40, 20, 20)),
          sheet(sheets.vessel)
    {}
    // Normal leaves the switch and takes the cell at (26, 0), right of the mask. Goal is the one
    // frame here from the sheet's second row.
    QImage frame(VesselFrame f) const
    {
        switch (f) {
        case VesselFrame::Normal:
            break;
        case VesselFrame::Hit:
            return cellOf(sheet, 52, 0, 26);
        case VesselFrame::Destroyed:
            return cellOf(sheet, 78, 0, 26);
        case VesselFrame::Haven:
            return cellOf(sheet, 104, 0, 26);
        case VesselFrame::Goal:
            return cellOf(sheet, 52, 26, 26);
        }
        return cellOf(sheet, 26, 0, 26);
    }
    // The position is the sprite's centre. A 26-pixel vessel at x 300 covers columns 287 to 312,
    // and a 20-pixel bot there covers 290 to 309.
    void vessel(QImage &scene, int x, int y, VesselFrame f) const
    {
        drawSpriteSlowly(scene, x, y, vesselMask, frame(f));
    }
    void bot(QImage &scene, const Bot &b) const
    {
        drawSpriteSlowly(scene, b.x, b.y, ringMask, blackFrame);
    }
    void blip(QImage &scene, const Bot &b) const
    {
        drawSpriteSlowly(scene, b.x, b.y, ringMask, dottedRing);
    }

    QImage vesselMask, ringMask, dottedRing, blackFrame;
    QImage sheet;
};

// A flight built by hand, without Game. Bots are live up to and including index lastBot, so -1
// means there are none; tests that need bots set lastBot, positions and sensing themselves.
Flight floorGame()
{
    Flight flight;
    flight.map.fill(kTileFloor);
    flight.vessel.x = 300;
    flight.vessel.y = 250;
    flight.lastBot = -1;
    return flight;
}

// Both ends are inclusive here, whereas the presented band's rectangle excludes its right and
// bottom, 598 and 494. The sides start at row 26, so the first row of tiles has no border.
bool onBorder(int x, int y)
{
    const bool inBand = y >= 26 && y <= 493;
    return inBand && (x == 0 || x == 597 || y == 26 || y == 493);
}

// The background a map should give: each cell the picture of the code `shown` names for it
// (-1: the cell keeps what `before` held there), and the border over it.
QImage expectedBackground(const QImage &tiles, const QImage &before,
                          const std::function<int(int, int)> &shown)
{
    // Starting from a copy is what lets a cell with code -1 keep its old pixels.
    QImage expected = before.copy();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const int code = shown(c, r);
            if (code < 0)
                continue;
            const QImage tile = tileOf(tiles, code);
            for (int y = 0; y < 26; ++y)
                for (int x = 0; x < 26; ++x)
                    expected.setPixel(26 * c + x, 26 * r + y, tile.pixel(x, y));
        }
    // The border goes on after the tiles because it overwrites the outer pixels of the edge cells;
    // in the other order the tiles would hide it.
    for (int y = 0; y < kFieldHeight; ++y)
        for (int x = 0; x < kFieldWidth; ++x)
            if (onBorder(x, y))
                expected.setPixel(x, y, kBlack);
    return expected;
}

void expectSameImage(const QImage &actual, const QImage &expected)
{
    // A size mismatch ends this helper only, not the calling test, which goes on to its next
    // check.
    ASSERT_EQ(actual.size(), expected.size());
    // Both sides are converted first, so images in different formats compare by colour. Alpha is
    // lost in the conversion and needs its own check where it matters.
    EXPECT_TRUE(rgb32(actual) == rgb32(expected))
        << differingPixels(rgb32(actual), rgb32(expected)) << " pixels differ";
}

TEST(Scene, CreatesTheEightBitmapsAndFillsTheLargeTwoFromTheWhitePicturesTopLeft)
{
    const SpriteSheets sheets = tellingSheets();
    const Scene scene(sheets);
    const std::pair<Bitmap, QSize> sizes[] = {
        {Bitmap::Buffer, {598, 494}},   {Bitmap::Background, {598, 494}},
        {Bitmap::VesselMask, {26, 26}}, {Bitmap::Vessel, {26, 26}},
        {Bitmap::BotMask, {20, 20}},    {Bitmap::Bot, {20, 20}},
        {Bitmap::BlipMask, {20, 20}},   {Bitmap::Blip, {20, 20}},
    };
    for (auto [which, size] : sizes)
        EXPECT_EQ(bitmap(scene, which).size(), size) << int(which);

    // Nothing has been drawn yet, so these checks see what the constructor alone put into the two
    // large bitmaps.
    const QImage topLeft = sheets.white.copy(0, 0, 598, 494);
    expectSameImage(scene.buffer(), topLeft);
    expectSameImage(background(scene), topLeft);
    EXPECT_FALSE(coloursOf(scene.buffer()).contains(kOutside));
    // Reads the bitmaps unconverted, on a grid of every fifth column and seventh row, since the
    // image comparison above cannot notice a transparent pixel.
    for (const QImage *large : {&scene.buffer(), &background(scene)})
        for (int y = 0; y < large->height(); y += 7)
            for (int x = 0; x < large->width(); x += 5)
                ASSERT_EQ(qAlpha(large->pixel(x, y)), 255);
}

TEST(SceneMap, EachCellShowsItsCodesPictureUnderTheBorder)
{
    const SpriteSheets sheets = tellingSheets();
    Scene scene(sheets);
    Flight flight = floorGame();
    // Neighbours differ by 5 across and 3 down, modulo 24, so a shifted cell or swapped axes would
    // show: cell (1, 0) has code 5 and cell (0, 1) has code 3. All codes stay below 24, clear of
    // the repeat rule.
    auto codeAt = [](int c, int r) {
        return (5 * c + 3 * r) % 24;
    };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            flight.map[size_t(mapIndex(c, r))] = uint8_t(codeAt(c, r));
    scene.drawLevel(flight);
    // The finished background serves as `before` only for its size here: codeAt gives no negative
    // code, so every cell is overwritten.
    expectSameImage(background(scene), expectedBackground(sheets.tiles, background(scene), codeAt));
}

// A code above 23 repeats the picture of the cell before it in the row-by-row scan; before the
// first picture of the scan the cell is left as it was.
TEST(SceneMap, CodesAbove23RepeatThePreviousCellOfTheScan)
{
    struct Case
    {
        const char *name;
        std::vector<std::tuple<int, int, uint8_t>> cells; // column, row, code; the rest floor
        std::vector<std::tuple<int, int, int>> shown;     // column, row, code shown (-1: kept)
    };
    // The repeated picture is the last one drawn, not the neighbour's code, so it carries through
    // runs: 30 and 255 after a haven both show the haven. It also crosses row ends, from column 22
    // of row 3 to column 0 of row 4.
    const std::vector<Case> cases = {
        {"later in a row",
         {{4, 3, kTileHaven}, {5, 3, 30}, {6, 3, 255}},
         {{4, 3, kTileHaven}, {5, 3, kTileHaven}, {6, 3, kTileHaven}}},
        {"first in a row, from the end of the row above",
         {{22, 3, kTileBeacon}, {0, 4, 99}, {1, 4, 24}},
         {{22, 3, kTileBeacon}, {0, 4, kTileBeacon}, {1, 4, kTileBeacon}}},
        {"at the start of the scan",
         {{0, 0, 24}, {1, 0, 200}, {2, 0, 8}, {3, 0, 77}},
         {{0, 0, -1}, {1, 0, -1}, {2, 0, 8}, {3, 0, 8}}},
    };
    const SpriteSheets sheets = tellingSheets();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(sheets);
        // Must be taken before drawLevel: the cells marked -1 are expected to keep these pixels,
        // which come from the white picture.
        const QImage before = background(scene).copy();
        Flight flight = floorGame();
        for (auto [col, row, code] : c.cells)
            flight.map[size_t(mapIndex(col, row))] = code;
        scene.drawLevel(flight);
        expectSameImage(background(scene),
                        expectedBackground(sheets.tiles, before, [&](int col, int row) {
                            // Cells listed in `shown` win; any cell not listed is expected to be
                            // floor, as floorGame() filled it.
                            for (auto [sc, sr, code] : c.shown)
                                if (sc == col && sr == row)
                                    return code;
                            return int(kTileFloor);
                        }));
    }
}

TEST(SceneMap, LeadingCodesAbove23KeepThePreviousLevelsPicture)
{
    const SpriteSheets sheets = tellingSheets();
    Scene scene(sheets);
    Flight flight = floorGame();
    flight.map.fill(kTileGreyFloor);
    // This first level leaves grey floor in the background. The second level starts its scan with
    // 60 and 61, which have no picture to repeat, so those two cells must still be grey
    // afterwards.
    scene.drawLevel(flight);
    flight.map.fill(kTileFloor);
    flight.map[size_t(mapIndex(0, 0))] = 60;
    flight.map[size_t(mapIndex(1, 0))] = 61;
    scene.drawLevel(flight);
    expectSameImage(background(scene),
                    expectedBackground(sheets.tiles, background(scene), [](int c, int r) {
                        return r == 0 && c < 2 ? int(kTileGreyFloor) : int(kTileFloor);
                    }));
}

// A designer's edit: only the tiles that look different are drawn again, and the frame is the
// one a level start on the new map draws, border and vessel included.
TEST(SceneMapEdit, RedrawsOnlyTheTilesThatLookDifferent)
{
    struct Case
    {
        const char *name;
        std::vector<std::tuple<int, int, uint8_t>> cells; // column, row, code; the rest floor
        std::vector<Rect> changed;
    };
    // Each rectangle is the cell times 26, so cell (5, 5) gives 130 to 156 both ways. Code 99
    // repeats the floor before it and looks unchanged, so nothing is reported. Row 0 covers pixel
    // rows 0 to 25, above the band, so its tile is redrawn in the background but not reported.
    const std::vector<Case> cases = {
        {"one wall", {{5, 5, 2}}, {{130, 130, 156, 156}}},
        {"at the edge, under the border", {{0, 7, kTileBeacon}}, {{0, 182, 26, 208}}},
        {"under the vessel", {{11, 9, 6}}, {{286, 234, 312, 260}}},
        {"a repeat follows the tile before it",
         {{7, 4, kTileHaven}, {8, 4, 200}},
         {{182, 104, 208, 130}, {208, 104, 234, 130}}},
        {"a code that looks as the floor it repeats", {{9, 6, 99}}, {}},
        {"row 0, never presented", {{4, 0, 2}}, {}},
    };
    const SpriteSheets sheets = tellingSheets();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(sheets);
        Flight flight = floorGame();
        scene.drawLevel(flight);
        for (auto [column, row, code] : c.cells)
            flight.map[size_t(mapIndex(column, row))] = code;
        // True means the edit was handled in place, even when no rectangle results, as in the last
        // two cases.
        ASSERT_TRUE(scene.redrawChangedTiles(flight));

        // The reference is a new scene that has only seen the edited map. This works because no
        // case begins the scan with a code above 23; such a cell would depend on what the scene
        // held before.
        Scene fresh(sheets);
        fresh.drawLevel(flight);
        expectSameImage(scene.buffer(), fresh.buffer());
        expectSameImage(background(scene), background(fresh));
        const auto rects = scene.changedRects();
        // The order of the rectangles counts too: the tile and the one repeating it are expected
        // in scan order.
        EXPECT_EQ(std::vector<Rect>(rects.begin(), rects.end()), c.changed);
    }
}

TEST(SceneMapEdit, LeavesToALevelStartWhatOnlyItDrawsRight)
{
    const SpriteSheets sheets = tellingSheets();
    // Neither change can be handled tile by tile. A moved vessel also has to be erased from its
    // old place, and a leading code above 23 shows whatever the background already held.
    const std::vector<std::pair<const char *, std::function<void(Flight &)>>> cases = {
        {"the vessel moved",
         [](Flight &flight) {
             flight.vessel.x += 26;
         }},
        {"the scan begins with a code that has no picture",
         [](Flight &flight) {
             flight.map[size_t(mapIndex(0, 0))] = 30;
         }},
    };
    for (const auto &[name, edit] : cases) {
        SCOPED_TRACE(name);
        Scene scene(sheets);
        Flight flight = floorGame();
        scene.drawLevel(flight);
        const QImage before = scene.buffer().copy();
        // This wall alone would be accepted, as the test above shows, so a refusal must come from
        // the case's own edit.
        flight.map[size_t(mapIndex(5, 5))] = 2;
        edit(flight);
        // The refusal must come before any drawing: the caller still has the old frame, without
        // the wall, until it starts the level again.
        EXPECT_FALSE(scene.redrawChangedTiles(flight));
        expectSameImage(scene.buffer(), before);
    }
}

TEST(SceneBorder, OutlinesThePresentedBandExactly)
{
    Scene scene(embeddedSheets());
    scene.drawLevel(floorGame()); // floor has no black of its own
    const QImage background = rgb32(test::background(scene));
    // Comparing two truth values checks both directions at once: every border pixel is black, and
    // no other pixel is.
    for (int y = 0; y < kFieldHeight; ++y)
        for (int x = 0; x < kFieldWidth; ++x)
            ASSERT_EQ(background.pixel(x, y) == kBlack, onBorder(x, y)) << x << ", " << y;
    for (auto [x, y] : {std::pair{0, 26}, {597, 26}, {0, 493}, {597, 493}})
        EXPECT_EQ(background.pixel(x, y), kBlack) << "corner " << x << ", " << y;
    // The nearest pixels outside the outline: two just above the band's upper corners, and two
    // diagonally inside opposite corners.
    for (auto [x, y] : {std::pair{0, 25}, {597, 25}, {1, 27}, {596, 492}})
        EXPECT_EQ(background.pixel(x, y), kFloor) << x << ", " << y;
}

TEST(SceneCutOuts, SpriteBitmapsHoldTheirCellsAfterEveryLevelStart)
{
    const SpriteSheets sheets = tellingSheets();
    Scene scene(sheets);
    Flight flight = floorGame();
    const std::tuple<Bitmap, const QImage *, int, int, int> cells[] = {
        {Bitmap::VesselMask, &sheets.vessel, 0, 0, 26}, {Bitmap::Vessel, &sheets.vessel, 26, 0, 26},
        {Bitmap::BotMask, &sheets.bots, 0, 20, 20},     {Bitmap::Bot, &sheets.bots, 40, 20, 20},
        {Bitmap::BlipMask, &sheets.bots, 0, 20, 20},    {Bitmap::Blip, &sheets.bots, 20, 20, 20},
    };
    // The second round is the one that matters: the tick frame before it left the destroyed cell
    // in the vessel bitmap, and drawLevel must put the normal cell back although flight.frame
    // still says Destroyed.
    for (int level = 0; level < 2; ++level) {
        flight.frame = VesselFrame::Destroyed; // how the previous flight ended
        scene.drawLevel(flight);
        for (auto [which, sheet, left, top, size] : cells)
            expectSameImage(bitmap(scene, which), cellOf(*sheet, left, top, size));
        scene.composeTickFrame(flight);
        expectSameImage(bitmap(scene, Bitmap::Vessel), cellOf(sheets.vessel, 78, 0, 26));
    }
}

// A vessel with a bot over its rim, bots elsewhere, and a bot that is not live.
Flight overlapping()
{
    // Bot 0 is 9 pixels right of and 4 below the vessel's centre, so their pixels overlap and the
    // drawing order shows. Bot 2 sits exactly on the vessel but is Hidden. Bot 3 is past lastBot
    // yet marked Near, so code that ignored lastBot would draw it.
    Flight flight = floorGame();
    flight.lastBot = 2;
    flight.bots[0] = {309, 254, 1, 1}; // over the vessel's rim
    flight.bots[1] = {100, 400, 1, 1}; // far away
    flight.bots[2] = {300, 250, 1, 1};
    flight.bots[3] = {450, 300, 1, 1}; // not live
    flight.sensing = {};
    flight.sensing[0] = Sensing::Near;
    flight.sensing[1] = Sensing::Blip;
    flight.sensing[2] = Sensing::Hidden;
    flight.sensing[3] = Sensing::Near;
    return flight;
}

TEST(SceneFrames, FirstFrameDrawsEveryLiveBotAsABotOverTheVessel)
{
    const Sprites sprites(embeddedSheets());
    Scene scene(embeddedSheets());
    Flight flight = overlapping();
    flight.frame = VesselFrame::Hit; // the first frame still shows the normal frame
    scene.drawLevel(flight);

    // The first frame ignores sensing: bot 1 is a Blip and bot 2 Hidden, yet both are expected as
    // plain bots. The vessel goes down first and the bots over it.
    QImage expected = rgb32(background(scene));
    sprites.vessel(expected, 300, 250, VesselFrame::Normal);
    for (int k = 0; k <= 2; ++k)
        sprites.bot(expected, flight.bots[size_t(k)]);
    expectSameImage(scene.buffer(), expected);

    // The same sprites in the opposite order. If this gave the same picture, the comparison above
    // would pass whichever order the scene used.
    QImage vesselOnTop = rgb32(background(scene));
    for (int k = 0; k <= 2; ++k)
        sprites.bot(vesselOnTop, flight.bots[size_t(k)]);
    sprites.vessel(vesselOnTop, 300, 250, VesselFrame::Normal);
    EXPECT_NE(differingPixels(expected, vesselOnTop), 0)
        << "the case does not tell the orders apart";
}

TEST(SceneFrames, TickFrameDrawsBotsBySensingAndTheVesselOverThemInItsFrame)
{
    const Sprites sprites(embeddedSheets());
    for (VesselFrame frame : {VesselFrame::Normal, VesselFrame::Hit, VesselFrame::Destroyed,
                              VesselFrame::Haven, VesselFrame::Goal}) {
        SCOPED_TRACE(int(frame));
        Scene scene(embeddedSheets());
        Flight flight = overlapping();
        // Starts from the level's first frame, where all three live bots are drawn as bots. The
        // tick frame therefore has to erase bot 2 and turn bot 1 into a blip, not just add
        // sprites.
        scene.drawLevel(flight);
        flight.frame = frame;
        scene.composeTickFrame(flight);

        // The order is the reverse of the first frame's: bots first, vessel last. Bots 2 and 3 are
        // left out, one Hidden and the other not live.
        QImage expected = rgb32(background(scene));
        sprites.bot(expected, flight.bots[0]);
        sprites.blip(expected, flight.bots[1]);
        sprites.vessel(expected, 300, 250, frame);
        expectSameImage(scene.buffer(), expected);
        expectSameImage(bitmap(scene, Bitmap::Vessel), sprites.frame(frame));

        QImage botsOnTop = rgb32(background(scene));
        sprites.vessel(botsOnTop, 300, 250, frame);
        sprites.bot(botsOnTop, flight.bots[0]);
        EXPECT_NE(differingPixels(botsOnTop, expected), 0);
    }
}

struct Box
{
    // The starting values are inside out, so the first differing pixel sets all four edges and an
    // untouched box counts as empty. A `{}` in a case table therefore means that no pixel may
    // change.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1; // inclusive
    bool isEmpty() const { return right < left; }
};

// Both images must have the same size, since b is read at a's coordinates.
Box differences(const QImage &a, const QImage &b)
{
    Box box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST(SceneClipping, SpritesAreCutAtTheEdgesOfTheBuffer)
{
    struct Case
    {
        const char *name;
        Bot bot;
        Box within; // where the bot may change the frame (inclusive)
    };
    // A bot covers its centre minus 10 to its centre plus 9. At x 599 that is 589 to 608, cut to
    // 597; at x 608 it starts at 598, one past the last column, and nothing is left.
    const Case cases[] = {
        {"bot at x 0: its right half", {0, 250, -1, 1}, {0, 240, 9, 259}},
        {"bot at y 20: rows 10 to 29", {200, 20, 1, -1}, {190, 10, 209, 29}},
        {"bot at x 598: left of column 598", {598, 300, 1, 1}, {588, 290, 597, 309}},
        {"bot at x 599", {599, 300, 1, 1}, {589, 290, 597, 309}},
        {"bot at y 494: down to row 493", {400, 494, 1, 1}, {390, 484, 409, 493}},
        {"bot at the bottom-right corner", {600, 497, 1, 1}, {590, 487, 597, 493}},
        {"bot at x 608: nothing", {608, 300, 1, 1}, {}},
        {"bot far beyond the corner: nothing", {687, 588, 1, 1}, {}},
    };
    const Sprites sprites(embeddedSheets());
    for (Sensing sensing : {Sensing::Near, Sensing::Blip}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", class " << int(sensing));
            Scene scene(embeddedSheets());
            Flight flight = floorGame();
            flight.lastBot = 0;
            flight.bots[0] = c.bot;
            flight.sensing[0] = sensing;
            scene.drawLevel(flight);
            scene.composeTickFrame(flight);

            // No bot in the table reaches the vessel at (300, 250), so the order of the two does
            // not matter and every difference from this picture belongs to the bot.
            QImage withoutBot = rgb32(background(scene));
            sprites.vessel(withoutBot, flight.vessel.x, flight.vessel.y, VesselFrame::Normal);
            QImage expected = withoutBot.copy();
            if (sensing == Sensing::Near)
                sprites.bot(expected, c.bot);
            else
                sprites.blip(expected, c.bot);
            expectSameImage(scene.buffer(), expected);

            const Box changed = differences(rgb32(scene.buffer()), withoutBot);
            if (c.within.isEmpty()) {
                EXPECT_TRUE(changed.isEmpty());
                continue;
            }
            // Without this, a bot that was not drawn at all would have an inside-out box, which
            // tells nothing about where it was cut.
            ASSERT_FALSE(changed.isEmpty());
            EXPECT_GE(changed.left, c.within.left);
            EXPECT_GE(changed.top, c.within.top);
            EXPECT_LE(changed.right, c.within.right);
            EXPECT_LE(changed.bottom, c.within.bottom);
        }
    }
}

TEST(SceneClipping, TheVesselIsCutAtTheRightAndBottomEdges)
{
    const Sprites sprites(embeddedSheets());
    Scene scene(embeddedSheets());
    Flight flight = floorGame();
    flight.vessel.x = 590;
    flight.vessel.y = 488;
    scene.drawLevel(flight);
    scene.composeTickFrame(flight);
    QImage expected = rgb32(background(scene));
    sprites.vessel(expected, 590, 488, VesselFrame::Normal);
    expectSameImage(scene.buffer(), expected);
    const Box changed = differences(rgb32(scene.buffer()), rgb32(background(scene)));
    // Exact edges this time: 590 - 13 = 577 and 488 - 13 = 475 are the sprite's own left and top,
    // while 597 and 493 are the buffer's last column and row.
    EXPECT_EQ(changed.left, 577);
    EXPECT_EQ(changed.top, 475);
    EXPECT_EQ(changed.right, 597);
    EXPECT_EQ(changed.bottom, 493);
}

TEST(SceneBlip, ShowsItsOwnGreyAndBlueOverFloorAndObstacle)
{
    const Sprites sprites(embeddedSheets());
    Scene scene(embeddedSheets());
    Flight flight = floorGame();
    for (int r = 0; r < kRows; ++r)
        for (int c = 12; c < kColumns; ++c)
            flight.map[size_t(mapIndex(c, r))] = kTileGreyFloor;
    // Up here the vessel covers rows 47 to 72, well clear of both blips in rows 240 to 259, so
    // only a blip can change the pixels examined.
    flight.vessel.x = 300;
    flight.vessel.y = 60;
    flight.lastBot = 1;
    flight.bots[0] = {150, 250, 1, 1}; // over floor
    flight.bots[1] = {450, 250, 1, 1}; // over the grey obstacle
    flight.sensing[0] = flight.sensing[1] = Sensing::Blip;
    scene.drawLevel(flight);
    scene.composeTickFrame(flight);

    const QImage buffer = rgb32(scene.buffer());
    const QImage background = rgb32(test::background(scene));
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Bot &b = flight.bots[size_t(k)];
        const QRgb under = k == 0 ? kFloor : kGrey;
        int grey = 0, blue = 0;
        for (int sy = 0; sy < 20; ++sy)
            for (int sx = 0; sx < 20; ++sx) {
                const int x = b.x - 10 + sx, y = b.y - 10 + sy;
                ASSERT_EQ(background.pixel(x, y), under);
                // Where the mask is black, AND clears the pixel and XOR leaves the image's own
                // colour, whatever lay below. Elsewhere the ground must come through unchanged,
                // which needs a white mask and a black image.
                if (sprites.ringMask.pixel(sx, sy) == kBlack) {
                    EXPECT_EQ(buffer.pixel(x, y), sprites.dottedRing.pixel(sx, sy));
                    grey += buffer.pixel(x, y) == kDarkGrey;
                    blue += buffer.pixel(x, y) == kRingBlue;
                } else {
                    EXPECT_EQ(buffer.pixel(x, y), under);
                }
            }
        // The same counts are expected over floor and over grey, so the ground neither adds ring
        // pixels nor hides them.
        EXPECT_EQ(grey, 24);
        EXPECT_EQ(blue, 28);
    }
}

// Sprites may reach into rows 0..25 of the buffer; the band the screen presents (the paint box
// draws nothing else, see the toolkit's tests) leaves them out.
TEST(ScenePresent, TheBandLeavesOutTheRowsSpritesMayReach)
{
    Scene scene(embeddedSheets());
    Flight flight = floorGame();
    flight.lastBot = 0;
    flight.bots[0] = {200, 20, 1, 1}; // reaches up to row 10
    scene.drawLevel(flight);
    const QImage buffer = rgb32(scene.buffer());
    // Both pixels are in row 10 over plain floor, so only the bot's topmost row can make them
    // differ.
    EXPECT_NE(buffer.pixel(200, 10), buffer.pixel(100, 10)) << "the bot reaches the hidden rows";
    EXPECT_EQ(kPresentedBand, (Rect{0, 26, 598, 494}));
    // The bot's square covers rows 10 to 29, so a rectangle taken straight from the sprite would
    // start at 10; it has to be cut to the band.
    for (const Rect &changed : scene.changedRects())
        EXPECT_GE(changed.top, 26);
}

// A flight on a map of havens around a beacon: the bots roam, turn up as bots, blips and nothing,
// and drain nothing, so the flight lasts. Every frame must equal one composed from scratch, and
// every pixel that changed must lie in the rectangles the scene reports.
TEST(SceneFlight, TickFramesEqualAFreshCompositionAndReportEveryChange)
{
    TileMap map;
    map.fill(kTileHaven);
    for (int r = 0; r < kRows; ++r)
        map[size_t(mapIndex(11, r))] = kTileBeacon;
    map[size_t(mapIndex(6, 9))] = kTileStart;
    Game game(CampaignRecord{6, 1, 3, 3, true});
    game.startLevelOnMap(map, 2024);
    Flight flight = game.flight();
    ASSERT_GE(flight.lastBot, 30);
    // Puts the goal far off the field, where the vessel cannot arrive, so that reaching it does
    // not end the flight.
    flight.goalX = flight.goalY = -1000;

    const Sprites sprites(embeddedSheets());
    Scene scene(embeddedSheets());
    scene.drawLevel(flight);
    // A level start reports the whole band as a single rectangle, since nothing of the previous
    // picture can be relied on.
    ASSERT_EQ(scene.changedRects().size(), 1u);
    EXPECT_EQ(scene.changedRects()[0], kPresentedBand);

    int32_t direction = 1;
    flight.vessel.dx = 1;
    flight.vessel.dy = 1;
    // Indexed by the Sensing value, so it needs one slot for each of the three classes.
    std::array<int, 3> seen{};
    for (int tick = 0; tick < 240; ++tick) {
        SCOPED_TRACE(tick);
        if (flight.vessel.x > 520 || flight.vessel.x < 80) {
            direction = -direction;
            flight.vessel.dx = direction;
        }
        if (flight.vessel.y > 420 || flight.vessel.y < 60)
            flight.vessel.dy = -flight.vessel.dy;
        ASSERT_EQ(flightTick(flight).outcome, Outcome::None);
        // The next call draws into this same buffer, so the previous frame needs pixels of its own
        // to compare with.
        const QImage previous = rgb32(scene.buffer()).copy();
        scene.composeTickFrame(flight);

        // The scene updates its buffer from frame to frame, but this picture starts from the bare
        // background every time. A sprite not fully erased from its old place would show up as a
        // difference.
        QImage expected = rgb32(background(scene));
        for (int k = 0; k <= flight.lastBot; ++k) {
            ++seen[size_t(flight.sensing[size_t(k)])];
            if (flight.sensing[size_t(k)] == Sensing::Near)
                sprites.bot(expected, flight.bots[size_t(k)]);
            else if (flight.sensing[size_t(k)] == Sensing::Blip)
                sprites.blip(expected, flight.bots[size_t(k)]);
        }
        sprites.vessel(expected, flight.vessel.x, flight.vessel.y, flight.frame);
        const QImage buffer = rgb32(scene.buffer());
        ASSERT_TRUE(buffer == expected) << differingPixels(buffer, expected) << " pixels differ";

        const auto rects = scene.changedRects();
        // Rectangles must already be clipped and non-empty. A bot wholly outside the band should
        // add none.
        for (const Rect &r : rects) {
            ASSERT_FALSE(r.isEmpty());
            ASSERT_TRUE(r.left >= 0 && r.top >= 26 && r.right <= 598 && r.bottom <= 494);
        }
        // Rows 0 to 25 are skipped: sprites may change them, but they are not presented, so no
        // report is due.
        for (int y = 26; y < 494; ++y)
            for (int x = 0; x < 598; ++x) {
                if (buffer.pixel(x, y) == previous.pixel(x, y))
                    continue;
                // One covering rectangle is enough, and overlaps are allowed. A rectangle may also
                // include pixels that did not change; only a missed change fails.
                const bool reported = std::any_of(rects.begin(), rects.end(), [&](const Rect &r) {
                    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                });
                ASSERT_TRUE(reported) << "unreported change at " << x << ", " << y;
            }
    }
    // The comparisons prove little about a class that did not occur, so each must have turned up
    // at least once during the 240 ticks.
    EXPECT_GT(seen[size_t(Sensing::Near)], 0);
    EXPECT_GT(seen[size_t(Sensing::Blip)], 0);
    EXPECT_GT(seen[size_t(Sensing::Hidden)], 0);

    // A new level start draws everything anew: no sprite of the last frame survives.
    flight.map.fill(kTileFloor);
    scene.drawLevel(flight);
    QImage expected = rgb32(background(scene));
    // Back to the first frame's rules at the flight's last positions: the normal vessel whatever
    // flight.frame says, then every live bot over it, including those last seen as blips or
    // hidden.
    sprites.vessel(expected, flight.vessel.x, flight.vessel.y, VesselFrame::Normal);
    for (int k = 0; k <= flight.lastBot; ++k)
        sprites.bot(expected, flight.bots[size_t(k)]);
    expectSameImage(scene.buffer(), expected);
}

} // namespace
} // namespace talvo
