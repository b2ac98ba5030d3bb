// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "levelanalysis/playtest.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <optional>

namespace talvo::levels {

// A level as the flight screen shows it, each tile shaded by the flights lost on it (red for
// bots, blue for walls, purple for out of fuel, yellow for the time limit, deeper with the
// count), each
// loss marked where it happened, and the route with the fewest pushes drawn over it.
QImage heatMap(const TileMap &map, const std::vector<LossMark> &losses, int32_t level,
               int32_t fuelGrade);

// The colour the heat map gives the losses of one ending (its shades and marks).
QColor endingColour(Ending ending);

// The difficulty curve: win rate per level with its 95 % interval, one line per profile.
QImage difficultyChart(const PlaytestResult &result, bool campaign);
// The part of the chart's plot that stands for a level, the whole height of the plot.
QRect chartLevelBand(int32_t level);
// The level whose band, or whose number under the plot, is at a point of the chart; none
// elsewhere.
std::optional<int32_t> chartLevelAt(QPoint point);

} // namespace talvo::levels
