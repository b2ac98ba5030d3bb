// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/flight.h"
#include "render/rasterops.h"
#include "render/sheets.h"

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace talvo {

struct PixelView;
struct ConstPixelView;

// The eight off-screen bitmaps and the composition of every frame from them.
class Scene
{
public:
    explicit Scene(SpriteSheets sheets); // creates the bitmaps and fills the large two with white

    // The level start's drawing, once the model has loaded the map and placed the bots: the map,
    // the border, the cut-outs and the first frame (bots over the vessel).
    void drawLevel(const Flight &flight);

    // One tick's frame: background, the live bots by their sensing class, the vessel over them
    // with the frame the tick chose.
    void composeTickFrame(const Flight &flight);

    // The back buffer: the last frame composed. Only kPresentedBand of it is ever shown. Draw
    // from it rather than keep a copy: a copy still held when the next frame is composed makes
    // that frame detach, that is copy, the whole buffer.
    const QImage &buffer() const;

    // Brings the level start's drawing up to date after some tiles of the map changed, the
    // vessel where it was: only the tiles that look different are drawn again, then the border
    // and the vessel over them, and the result is what drawLevel gives. False, with nothing
    // drawn, where that cannot be: the vessel moved, or a changed tile has no picture of its own
    // or before it to repeat. For a level editor's map that changes under the pointer; the bots
    // the first frame drew are not drawn again.
    bool redrawChangedTiles(const Flight &flight);

    // Where in the presented band the last frame may differ from the one before it: the sprites
    // of both frames, clipped to the band, or the whole band after a level start. Pixels of the
    // band outside these rectangles are the same as in the previous frame. Valid until the next
    // frame is composed.
    std::span<const Rect> changedRects() const;

private:
    // The tests look at the other bitmaps through this.
    friend struct SceneTestAccess;

    // Each tile's picture: the cell of the tile sheet it shows, or none.
    static constexpr int16_t kNoPicture = -1;
    using TilePictures = std::array<int16_t, kMapCells>;
    static TilePictures tilePictures(const TileMap &map);
    void drawTile(int32_t column, int32_t row, int16_t picture);
    void showChangedTiles(const std::vector<std::pair<int32_t, int32_t>> &tiles);
    void drawMap(const TileMap &map);
    void drawBorder();
    void cutOutSprites();
    void drawSprite(const PixelView &buffer, const Rect &at, const ConstPixelView &mask,
                    const ConstPixelView &image);
    void noteChanged(const Rect &rect);

    SpriteSheets m_sheets;
    // What the last level start drew: each tile's picture and where the vessel stood.
    TilePictures m_pictures{};
    Rect m_vesselDrawn{};

    // Declared in the order of their creation.
    QImage m_buffer;
    QImage m_background;
    QImage m_vesselMask;
    QImage m_vessel;
    QImage m_botMask;
    QImage m_bot;
    QImage m_blipMask;
    QImage m_blip;

    // The buffer equals the background except inside the sprites of the last frame, so the next
    // frame restores only those instead of copying the whole background.
    static constexpr size_t kMaxSprites = kBotSlots + 1;
    std::array<Rect, kMaxSprites> m_drawn{};
    size_t m_drawnCount = 0;
    std::array<Rect, 2 * kMaxSprites> m_changed{};
    size_t m_changedCount = 0;
};

} // namespace talvo
