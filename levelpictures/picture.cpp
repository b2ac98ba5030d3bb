// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include "model/game.h"
#include "render/scene.h"

#include <QPainter>
#include <QPolygon>

namespace talvo::levels {

// Draws a level without bots through a Scene and crops it to the presented band; drawRoute then
// paints on such a picture, shifting playfield coordinates up by kPresentedTop.
QImage levelPicture(const TileMap &map, int32_t level)
{
    return LevelCanvas().picture(map, level);
}

LevelCanvas::LevelCanvas() = default;

// Defined here because the header only declares Scene, and unique_ptr needs the complete type to
// delete it.
LevelCanvas::~LevelCanvas() = default;

QImage LevelCanvas::picture(const TileMap &map, int32_t level)
{
    // Bots roam at random: a picture of the level leaves them out.
    const Game game = Game::withoutBots(map, level, kSupplyGradeStart);
    // The order matters: the scene is asked to update only if it exists and holds this level, and
    // its refusal leads to a full redraw.
    if (!m_scene || m_level != level || !m_scene->redrawChangedTiles(game.flight())) {
        m_scene = std::make_unique<Scene>(SpriteSheets::embedded());
        m_scene->drawLevel(game.flight());
        m_level = level;
    }
    return m_scene->buffer().copy(toQRect(kPresentedBand));
}

void drawRoute(QImage &picture, const TileMap &map, const Route &route)
{
    Flight flight;
    flight.map = map;
    findStartAndGoal(flight);
    const QPoint offset(0, -kPresentedTop);

    QPolygon path;
    // path[0] is the start and path[n] the position after n steps, so a press's tick indexes it
    // directly and must not exceed the number of steps.
    path << QPoint(flight.vessel.x, flight.vessel.y) + offset;
    for (const RouteStep &step : route.steps)
        path << QPoint(step.x, step.y) + offset;

    QPainter painter(&picture);
    painter.setPen(QColor(kRouteColour));
    painter.drawPolyline(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kPushColour));
    for (const KeyPress &press : route.presses) {
        // Pressed before tick `tick`: where the vessel is after the tick before it.
        const QPoint at = path[press.tick];
        painter.drawEllipse(at, 2, 2);
    }
}

} // namespace talvo::levels
