// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include "model/game.h"
#include "render/scene.h"

#include <QPainter>
#include <QPolygon>

namespace talvo::levels {

QImage levelPicture(const TileMap &map, int32_t level)
{
    // Bots roam at random; a picture of the level leaves them out.
    Game game(
        CampaignRecord{level, kSensorGradeStart, kSupplyGradeStart, kSupplyGradeStart, false});
    game.startLevelOnMap(map, 0, Game::Bots::None);

    Scene scene(SpriteSheets::embedded());
    scene.drawLevel(game.flight());
    return scene.buffer().copy(toQRect(kPresentedBand));
}

void drawRoute(QImage &picture, const TileMap &map, const Route &route)
{
    Flight flight;
    flight.map = map;
    findStartAndGoal(flight);
    const QPoint offset(0, -kPresentedTop);

    QPolygon path;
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
