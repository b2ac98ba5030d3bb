// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/scene.h"

#include "model/bots.h"
#include "render/rasterops.h"

#include <algorithm>
#include <vector>

namespace talvo {

namespace {

// Draws the game picture off-screen. A level start paints tiles and border into the background,
// cuts the sprites out of their sheets, copies the background to the buffer and draws the first
// frame. Each tick then puts the background back only where the last frame's sprites stood and
// draws the sprites anew, so a level has to be drawn before the first tick. The list of drawn
// rectangles carries over from one frame to the next, and the list of changed ones tells the
// caller what to show again.
constexpr int32_t kVesselSize = 26;
constexpr int32_t kBotSize = 20;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kBorderColour = 0xFF000000u;

// Rectangles are left, top, right, bottom, with right and bottom just outside: a 26 pixel cell
// runs from 0 to 26.
constexpr Rect kField{0, 0, kFieldWidth, kFieldHeight};
constexpr Rect kVesselWhole{0, 0, kVesselSize, kVesselSize};
constexpr Rect kBotWhole{0, 0, kBotSize, kBotSize};

// Cells of the vessel and bot sheets.
constexpr Rect kVesselMaskCell{0, 0, 26, 26};
// Both the bot and the blip are cut out with this one mask; only the image laid over it differs.
constexpr Rect kRingMaskCell{0, 20, 20, 40};
constexpr Rect kDottedRingCell{20, 20, 40, 40};
constexpr Rect kBlackFrameCell{40, 20, 60, 40};

// The normal frame breaks out to the last return, so a value outside the enum also gets a valid
// cell.
Rect frameCell(VesselFrame frame)
{
    switch (frame) {
    case VesselFrame::Normal:
        break;
    case VesselFrame::Hit:
        return {52, 0, 78, 26};
    case VesselFrame::Destroyed:
        return {78, 0, 104, 26};
    case VesselFrame::Haven:
        return {104, 0, 130, 26};
    case VesselFrame::Goal:
        return {52, 26, 78, 52};
    }
    return {26, 0, 52, 26};
}

Rect tileCell(uint8_t code)
{
    // The sheet is four cells wide. With tiles of 26 pixels, code 13 is column 1 of row 3, which
    // gives {26, 78, 52, 104}.
    const int32_t left = kTileSize * (code % 4);
    const int32_t top = kTileSize * (code / 4);
    return {left, top, left + kTileSize, top + kTileSize};
}

Rect tileRect(int32_t column, int32_t row)
{
    return {kTileSize * column, kTileSize * row, kTileSize * (column + 1), kTileSize * (row + 1)};
}

// A sprite's rectangle around its centre. The model keeps positions near the playfield; the
// clamp only keeps a stray value from overflowing.
Rect spriteRect(int32_t x, int32_t y, int32_t size)
{
    constexpr int32_t kFar = 1 << 20;
    x = std::clamp(x, -kFar, kFar);
    y = std::clamp(y, -kFar, kFar);
    // Size 26 around x = 100 gives half = 13 and a span from 87 to 113. The far edge is left plus
    // size, so an odd size would keep its full width.
    const int32_t half = size / 2;
    return {x - half, y - half, x - half + size, y - half + size};
}

// The raster operations work on the colour bytes and rely on an opaque alpha byte throughout.
QImage opaqueRgb32(const QImage &picture)
{
    if (picture.isNull())
        return {};
    // The conversion may share its data with the given picture; the non-const scanLine below
    // detaches it, so the caller's picture is not written to.
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= kOpaque;
    }
    return image;
}

// QImage leaves new pixels uninitialised, so the fill is what gives them a defined, opaque value.
QImage newBitmap(int32_t width, int32_t height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

Scene::Scene(SpriteSheets sheets)
    : m_sheets{opaqueRgb32(sheets.white), opaqueRgb32(sheets.tiles), opaqueRgb32(sheets.vessel),
               opaqueRgb32(sheets.bots)},
      m_buffer(newBitmap(kFieldWidth, kFieldHeight)),
      m_background(newBitmap(kFieldWidth, kFieldHeight)),
      m_vesselMask(newBitmap(kVesselSize, kVesselSize)),
      m_vessel(newBitmap(kVesselSize, kVesselSize)), m_botMask(newBitmap(kBotSize, kBotSize)),
      m_bot(newBitmap(kBotSize, kBotSize)), m_blipMask(newBitmap(kBotSize, kBotSize)),
      m_blip(newBitmap(kBotSize, kBotSize))
{
    // Background and buffer start out equal with no sprite recorded, which is the state the
    // partial restore of a tick builds on.
    copyRect(m_background, kField, m_sheets.white, kField, CopyMode::SrcCopy);
    copyRect(m_buffer, kField, m_sheets.white, kField, CopyMode::SrcCopy);
    m_changed[0] = kPresentedBand;
    m_changedCount = 1;
}

void Scene::drawLevel(const Flight &flight)
{
    // The border comes after the map because it overwrites the outer pixels of the tiles there.
    drawMap(flight.map);
    drawBorder();
    cutOutSprites();

    const PixelView buffer = writablePixels(m_buffer);
    // The whole field is copied, which also wipes the sprites of the level before. That is why the
    // list of drawn sprites can simply be emptied next.
    copyPixels(buffer, kField, readablePixels(m_background), kField, CopyMode::SrcCopy);
    m_drawnCount = 0;
    // Kept so that redrawChangedTiles can tell whether the vessel has moved since.
    m_vesselDrawn = spriteRect(flight.vessel.x, flight.vessel.y, kVesselSize);
    // Bots over the vessel, every live one as a bot whatever its distance: the sensor has not
    // looked yet.
    drawSprite(buffer, spriteRect(flight.vessel.x, flight.vessel.y, kVesselSize),
               readablePixels(m_vesselMask), readablePixels(m_vessel));
    const ConstPixelView botMask = readablePixels(m_botMask);
    const ConstPixelView bot = readablePixels(m_bot);
    // The bound is inclusive, so a negative index from lastLiveBot skips the loop.
    for (int32_t k = 0; k <= lastLiveBot(flight); ++k) {
        const Bot &b = flight.bots[size_t(k)];
        drawSprite(buffer, spriteRect(b.x, b.y, kBotSize), botMask, bot);
    }
    m_changed[0] = kPresentedBand;
    m_changedCount = 1;
}

void Scene::composeTickFrame(const Flight &flight)
{
    const PixelView buffer = writablePixels(m_buffer);
    const ConstPixelView background = readablePixels(m_background);

    m_changedCount = 0;
    // Every old rectangle is restored before anything new is drawn. Restoring and drawing in turns
    // would let the background of one sprite wipe out a neighbour already drawn.
    for (size_t i = 0; i < m_drawnCount; ++i) {
        copyPixels(buffer, m_drawn[i], background, m_drawn[i], CopyMode::SrcCopy);
        noteChanged(m_drawn[i]);
    }
    m_drawnCount = 0;

    // Only the image changes with the frame. The mask cut at the level start serves all five, so
    // they share one outline.
    copyPixels(writablePixels(m_vessel), kVesselWhole, readablePixels(m_sheets.vessel),
               frameCell(flight.frame), CopyMode::SrcCopy);

    const ConstPixelView botMask = readablePixels(m_botMask);
    const ConstPixelView bot = readablePixels(m_bot);
    const ConstPixelView blipMask = readablePixels(m_blipMask);
    const ConstPixelView blip = readablePixels(m_blip);
    for (int32_t k = 0; k <= lastLiveBot(flight); ++k) {
        const Bot &b = flight.bots[size_t(k)];
        switch (flight.sensing[size_t(k)]) {
        case Sensing::Near:
            drawSprite(buffer, spriteRect(b.x, b.y, kBotSize), botMask, bot);
            break;
        case Sensing::Blip:
            drawSprite(buffer, spriteRect(b.x, b.y, kBotSize), blipMask, blip);
            break;
        // Nothing to erase here: the restore above has already removed the bot if the last frame
        // showed it.
        case Sensing::Hidden:
            break;
        }
    }
    // Drawn last to lie over the bots, the reverse of the first frame's order.
    drawSprite(buffer, spriteRect(flight.vessel.x, flight.vessel.y, kVesselSize),
               readablePixels(m_vesselMask), readablePixels(m_vessel));

    // Old and new places are both listed. Each frame records at most kMaxSprites, so the list of
    // twice that size holds them all.
    for (size_t i = 0; i < m_drawnCount; ++i)
        noteChanged(m_drawn[i]);
}

const QImage &Scene::buffer() const
{
    return m_buffer;
}

std::span<const Rect> Scene::changedRects() const
{
    return {m_changed.data(), m_changedCount};
}

// Row by row, as the level start scans the map. A code without a picture repeats the cell
// before it in this order; before the first picture there is nothing to repeat, and the cell
// keeps what the background held.
Scene::TilePictures Scene::tilePictures(const TileMap &map)
{
    TilePictures pictures{};
    // Not reset at the end of a row, so the repeat runs on into the next one. Codes 5, 200, 7 give
    // pictures 5, 5, 7.
    int16_t last = kNoPicture;
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t c = 0; c < kColumns; ++c) {
            const size_t i = size_t(mapIndex(c, r));
            if (map[i] < kTilePictures)
                last = map[i];
            pictures[i] = last;
        }
    }
    return pictures;
}

void Scene::drawTile(int32_t column, int32_t row, int16_t picture)
{
    if (picture != kNoPicture) {
        copyPixels(writablePixels(m_background), tileRect(column, row),
                   readablePixels(m_sheets.tiles), tileCell(uint8_t(picture)), CopyMode::SrcCopy);
    }
}

void Scene::drawMap(const TileMap &map)
{
    m_pictures = tilePictures(map);
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t c = 0; c < kColumns; ++c)
            drawTile(c, r, m_pictures[size_t(mapIndex(c, r))]);
    }
}

// Compares pictures, not codes, because one edit can change several cells: if 5, 200, 200 becomes
// 7, 200, 200, all three look different. Both reasons to give up are tested before the first pixel
// is drawn.
bool Scene::redrawChangedTiles(const Flight &flight)
{
    const TilePictures now = tilePictures(flight.map);
    const Rect vessel = spriteRect(flight.vessel.x, flight.vessel.y, kVesselSize);
    std::vector<std::pair<int32_t, int32_t>> changed; // column, row
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t c = 0; c < kColumns; ++c) {
            const size_t i = size_t(mapIndex(c, r));
            if (now[i] == m_pictures[i])
                continue;
            // A cell that keeps what the background held shows the last level's tile there.
            if (now[i] == kNoPicture)
                return false;
            changed.emplace_back(c, r);
        }
    }
    if (vessel != m_vesselDrawn)
        return false;

    for (const auto &[c, r] : changed)
        drawTile(c, r, now[size_t(mapIndex(c, r))]);
    m_pictures = now;
    // A redrawn tile at the edge of the band has painted over its piece of the border.
    drawBorder();
    showChangedTiles(changed);
    // The vessel again over whatever tile it covers, on the background as a level start draws it.
    const PixelView buffer = writablePixels(m_buffer);
    // The vessel may hang over the edge of the field, so only the part inside is restored.
    const Rect under = intersected(vessel, kField);
    copyPixels(buffer, under, readablePixels(m_background), under, CopyMode::SrcCopy);
    m_drawnCount = 0;
    drawSprite(buffer, vessel, readablePixels(m_vesselMask), readablePixels(m_vessel));
    return true;
}

void Scene::showChangedTiles(const std::vector<std::pair<int32_t, int32_t>> &tiles)
{
    const PixelView buffer = writablePixels(m_buffer);
    m_changedCount = 0;
    for (const auto &[c, r] : tiles) {
        copyPixels(buffer, tileRect(c, r), readablePixels(m_background), tileRect(c, r),
                   CopyMode::SrcCopy);
        noteChanged(tileRect(c, r));
    }
    // noteChanged drops what does not fit without a word, so a full list is taken as overflowing,
    // even when the last tile just fitted.
    if (m_changedCount == m_changed.size()) {
        // More tiles than the list holds: say the whole band.
        m_changed[0] = kPresentedBand;
        m_changedCount = 1;
    }
}

// The outline of the presented band: columns 0 and 597 and rows 26 and 493, corners included.
void Scene::drawBorder()
{
    const PixelView background = writablePixels(m_background);
    const int32_t top = kPresentedBand.top;
    const int32_t bottom = kPresentedBand.bottom - 1;
    const int32_t right = kPresentedBand.right - 1;
    // The stride counts pixels, not bytes, since it is added to a uint32_t pointer.
    uint32_t *topRow = background.pixels + top * background.stride;
    uint32_t *bottomRow = background.pixels + bottom * background.stride;
    // The end of std::fill is exclusive, hence the + 1: with right = 597 it writes 598 pixels,
    // columns 0 to 597.
    std::fill(topRow, topRow + right + 1, kBorderColour);
    std::fill(bottomRow, bottomRow + right + 1, kBorderColour);
    for (int32_t y = top; y <= bottom; ++y) {
        background.pixels[y * background.stride] = kBorderColour;
        background.pixels[y * background.stride + right] = kBorderColour;
    }
}

void Scene::cutOutSprites()
{
    copyRect(m_vesselMask, kVesselWhole, m_sheets.vessel, kVesselMaskCell, CopyMode::SrcCopy);
    copyRect(m_vessel, kVesselWhole, m_sheets.vessel, frameCell(VesselFrame::Normal),
             CopyMode::SrcCopy);
    copyRect(m_botMask, kBotWhole, m_sheets.bots, kRingMaskCell, CopyMode::SrcCopy);
    copyRect(m_bot, kBotWhole, m_sheets.bots, kBlackFrameCell, CopyMode::SrcCopy);
    copyRect(m_blipMask, kBotWhole, m_sheets.bots, kRingMaskCell, CopyMode::SrcCopy);
    copyRect(m_blip, kBotWhole, m_sheets.bots, kDottedRingCell, CopyMode::SrcCopy);
}

// The transparency convention: the mask's black cuts the sprite's shape out of the scene, and the
// image, black outside that shape, fills it in.
void Scene::drawSprite(const PixelView &buffer, const Rect &at, const ConstPixelView &mask,
                       const ConstPixelView &image)
{
    drawMaskedPixels(buffer, at, mask, image);
    // Recorded after clipping, so the next restore stays inside the bitmaps. A sprite wholly
    // outside leaves nothing to restore and takes no entry.
    const Rect drawn = intersected(at, kField);
    if (!drawn.isEmpty() && m_drawnCount < m_drawn.size())
        m_drawn[m_drawnCount++] = drawn;
}

void Scene::noteChanged(const Rect &rect)
{
    const Rect inBand = intersected(rect, kPresentedBand);
    if (!inBand.isEmpty() && m_changedCount < m_changed.size())
        m_changed[m_changedCount++] = inBand;
}

} // namespace talvo
