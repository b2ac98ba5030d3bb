// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace talvo {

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

} // namespace talvo
