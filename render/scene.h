// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/game.h"
#include "model/geometry.h"

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <span>

class QPainter;

namespace talvo {

struct PixelView;
struct ConstPixelView;

// A rectangle (left, top)-(right, bottom), right and bottom exclusive.
struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr int32_t width() const { return right - left; }
    constexpr int32_t height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    friend constexpr bool operator==(const Rect &, const Rect &) = default;
};

inline QRect toQRect(const Rect &rect)
{
    return QRect(rect.left, rect.top, rect.width(), rect.height());
}

// The band of the playfield that reaches the screen: rows 26..493 at full width.
inline constexpr Rect kPresentedBand{0, kPresentedTop, kFieldWidth, kFieldHeight};

// How a rectangle copy combines each source pixel with the destination pixel. Only the red,
// green and blue bytes take part; the alpha byte of a Format_RGB32 image stays 0xFF.
enum class CopyMode : uint8_t {
    SrcCopy,   // source (SRCCOPY)
    SrcAnd,    // destination AND source (SRCAND)
    SrcInvert, // destination XOR source (SRCINVERT)
};

// Copies the rectangle `from` of `src` onto the rectangle `to` of `dst`, two different
// Format_RGB32 images. The rectangles have the same size, or `from` is empty and nothing is
// drawn (a larger one is cut to the smaller's size from its top-left corner). Whatever lies
// outside either image is clipped away together with its counterpart in the other.
void copyRect(QImage &dst, const Rect &to, const QImage &src, const Rect &from, CopyMode mode);

// The pictures the frames are built from, as they are stored with the game.
struct SpriteSheets
{
    QImage white;  // 600 x 500
    QImage tiles;  // 104 x 156: 4 x 6 cells of 26 x 26, one per tile code 0..23
    QImage vessel; // 130 x 52: the vessel mask and the five frames
    QImage bots;   // 80 x 40: the ring mask, the dotted ring and the black frame

    // The sheets embedded in the program.
    static SpriteSheets embedded();
};

// The 16 x 16 game icon embedded in the program, dark green on transparent, for both windows and
// the application.
QImage gameIcon();

// The eight off-screen bitmaps and the composition of every frame from them.
class Scene
{
public:
    explicit Scene(SpriteSheets sheets); // creates the bitmaps and fills the large two with white

    // The level start's drawing, once the model has loaded the map and placed the bots: the map,
    // the border, the cut-outs and the first frame (bots over the vessel).
    void drawLevel(const Game &game);

    // One tick's frame: background, the live bots by their sensing class, the vessel over them
    // with the frame the tick chose.
    void composeTickFrame(const Game &game);

    // The back buffer: the last frame composed. Only kPresentedBand of it is ever shown. Draw
    // from it rather than keep a copy: a copy still held when the next frame is composed makes
    // that frame detach, that is copy, the whole buffer.
    const QImage &buffer() const;

    // Where in the presented band the last frame may differ from the one before it: the sprites
    // of both frames, clipped to the band, or the whole band after a level start. Pixels of the
    // band outside these rectangles are the same as in the previous frame. Valid until the next
    // frame is composed.
    std::span<const Rect> changedRects() const;

    // Draws the band of the buffer at the same coordinates: pixel (x, y) of the buffer lands on
    // (x, y) of the painter's device. Rows 0..25 are never drawn.
    void present(QPainter &painter) const;

private:
    // The tests look at the other bitmaps through this.
    friend struct SceneTestAccess;

    void drawMap(const TileMap &map);
    void drawBorder();
    void cutOutSprites();
    void drawSprite(const PixelView &buffer, const Rect &at, const ConstPixelView &mask,
                    const ConstPixelView &image);
    void noteChanged(const Rect &rect);

    SpriteSheets m_sheets;

    // Declared in the order of their creation.
    QImage bmpBUFFER;
    QImage bmpBACKGROUND;
    QImage bmpVESSELMASK;
    QImage bmpVESSEL;
    QImage bmpBOTMASK;
    QImage bmpBOT;
    QImage bmpBLIPMASK;
    QImage bmpBLIP;

    // The buffer equals the background except inside the sprites of the last frame, so the next
    // frame restores only those instead of copying the whole background.
    static constexpr size_t kMaxSprites = kBotSlots + 1;
    std::array<Rect, kMaxSprites> m_drawn{};
    size_t m_drawnCount = 0;
    std::array<Rect, 2 * kMaxSprites> m_changed{};
    size_t m_changedCount = 0;
};

} // namespace talvo
