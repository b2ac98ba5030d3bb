// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include "model/flight.h"
#include "model/levelparams.h"
#include "render/scene.h"

#include <QPainter>
#include <QPolygon>

namespace talvo::levels {

QImage levelPicture(const TileMap &map, int32_t level)
{
    Game game;
    prLEVELPARAMS(game, level, kSensorGradeStart, kSupplyGradeStart, kSupplyGradeStart);
    game.aMAP = map;
    scanStartGoal(game);
    game.iLASTBOT = -1; // bots roam at random; a picture of the level leaves them out

    Scene scene(SpriteSheets::embedded());
    scene.drawLevel(game);
    return scene.buffer().copy(toQRect(kPresentedBand));
}

void drawRoute(QImage &picture, const TileMap &map, const Route &route)
{
    Game game;
    game.aMAP = map;
    scanStartGoal(game);
    const QPoint offset(0, -kPresentedTop);

    QPolygon path;
    path << QPoint(game.iX, game.iY) + offset;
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
