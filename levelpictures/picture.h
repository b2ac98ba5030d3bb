// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "levelanalysis/search.h"
#include "model/geometry.h"

#include <QImage>
#include <memory>
#include <optional>

namespace talvo {
class Scene;
}

namespace talvo::levels {

// The level as the flight screen shows it when it starts: the presented rows 26..493 of the
// playfield, drawn by the game's own Scene from the embedded sheets, with the vessel on its pad
// and no bots. Playfield pixel (x, y) is picture pixel (x, y - 26).
QImage levelPicture(const TileMap &map, int32_t level);

// One level's picture kept as its map changes, as under a designer's brush: each picture is what
// levelPicture draws, but where only a few tiles changed since the last, only those are drawn.
class LevelCanvas
{
public:
    LevelCanvas();
    ~LevelCanvas();

    QImage picture(const TileMap &map, int32_t level);

private:
    std::unique_ptr<Scene> m_scene;
    std::optional<int32_t> m_level; // the level the scene holds
};

// Draws a route over a level picture: the path of the vessel's centre, and a dot wherever keys
// are pressed.
void drawRoute(QImage &picture, const TileMap &map, const Route &route);

inline constexpr QRgb kRouteColour = qRgb(255, 0, 255); // in no sheet, so it stands out
inline constexpr QRgb kPushColour = qRgb(255, 255, 255);

} // namespace talvo::levels
