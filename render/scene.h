#pragma once

#include "model/game.h"
#include "model/geometry.h"

#include <QImage>

#include <cstdint>

namespace talvo {

// A rectangle (left, top)-(right, bottom), right and bottom exclusive.
struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr int32_t width() const { return right - left; }
    constexpr int32_t height() const { return bottom - top; }
    friend constexpr bool operator==(const Rect &, const Rect &) = default;
};

// The band of the playfield that reaches the screen: rows 26..493 at full width.
inline constexpr Rect kPresentedBand{0, kPresentedTop, kFieldWidth, kFieldHeight};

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

// The eight off-screen bitmaps and the composition of every frame from them.
class Scene
{
public:
    explicit Scene(SpriteSheets sheets); // creates the bitmaps and fills the large two with white

    // The level start's drawing, once the model has loaded the map and placed the bots: the map,
    // the border, the cut-outs and the first frame (bots over the vessel).
    void startLevel(const Game &game);

    // One tick's frame: background, the live bots by their sensing class, the vessel over them
    // with the frame the tick chose.
    void composeTickFrame(const Game &game);

    // The back buffer: the last frame composed. Only kPresentedBand of it is ever shown.
    const QImage &buffer() const;
    const QImage &background() const;
};

} // namespace talvo
