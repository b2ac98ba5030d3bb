// SPDX-License-Identifier: GPL-3.0-or-later
#include "playtestpicture.h"

#include "levelanalysis/search.h"
#include "picture.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <map>

namespace talvo::levels {

QColor endingColour(Ending ending)
{
    switch (ending) {
    case Ending::Bots:
        return QColor(230, 30, 30);
    case Ending::Wall:
        return QColor(30, 90, 240);
    case Ending::OutOfFuel:
        return QColor(150, 60, 200);
    default:
        return QColor(240, 200, 0);
    }
}

QImage heatMap(const TileMap &map, const std::vector<LossMark> &losses, int32_t level,
               int32_t fuelGrade)
{
    QImage picture = levelPicture(map, level).convertToFormat(QImage::Format_ARGB32);
    if (const auto route = solveLevel(map, level, fuelGrade))
        drawRoute(picture, map, *route);

    // Counts per tile and cause; the shade follows the tile with the most losses.
    std::map<std::pair<int, int>, std::array<int, kEndings>> tiles;
    int most = 1;
    for (const LossMark &loss : losses) {
        auto &counts = tiles[{loss.x / kTileSize, loss.y / kTileSize}];
        ++counts[size_t(loss.ending)];
        int total = 0;
        for (int c : counts)
            total += c;
        most = std::max(most, total);
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &[tile, counts] : tiles) {
        int total = 0;
        size_t top = 0;
        for (size_t e = 0; e < counts.size(); ++e) {
            total += counts[e];
            if (counts[e] > counts[top])
                top = e;
        }
        QColor shade = endingColour(Ending(top));
        shade.setAlpha(60 + 160 * total / most);
        painter.fillRect(tile.first * kTileSize, tile.second * kTileSize - kPresentedTop, kTileSize,
                         kTileSize, shade);
    }
    // Each loss where it happened: a dot for bots, a cross for walls, a ring for the rest.
    for (const LossMark &loss : losses) {
        const QPointF at(loss.x, loss.y - kPresentedTop);
        painter.setPen(QPen(endingColour(loss.ending).darker(160), 1));
        switch (loss.ending) {
        case Ending::Bots:
            painter.setBrush(endingColour(loss.ending).darker(160));
            painter.drawEllipse(at, 1.5, 1.5);
            break;
        case Ending::Wall:
            painter.drawLine(at + QPointF(-2, -2), at + QPointF(2, 2));
            painter.drawLine(at + QPointF(-2, 2), at + QPointF(2, -2));
            break;
        default:
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(at, 3, 3);
            break;
        }
    }
    return picture;
}

namespace {

// The chart's plot: the levels along it, the win rates up it.
const QRect kChartPlot(70, 50, 520, 320);

// Where the chart puts a level and a win rate: the levels spread evenly along the plot's width,
// the rates from 0 at its bottom to 1 at its top.
struct ChartFrame
{
    QRect plot;

    double xAt(double level) const
    {
        return plot.left() + plot.width() * (level + 0.5) / kLevelCount;
    }
    double yAt(double rate) const { return plot.bottom() - plot.height() * rate; }
};

void drawChartTitle(QPainter &painter, int width, bool campaign)
{
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 10, width, 24), Qt::AlignHCenter,
                     campaign ? "Win rate per level, campaign grades (95 % intervals)"
                              : "Win rate per level, starting grades (95 % intervals)");
}

// The axes, a grid line every 20 %, the level numbers and the axes' names.
void drawChartAxes(QPainter &painter, const ChartFrame &frame)
{
    const QRect &plot = frame.plot;
    for (int p = 0; p <= 100; p += 20) {
        painter.setPen(QColor(220, 220, 220));
        painter.drawLine(QPointF(plot.left(), frame.yAt(p / 100.0)),
                         QPointF(plot.right(), frame.yAt(p / 100.0)));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(plot.left() - 50, frame.yAt(p / 100.0) - 8, 44, 16),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(p) + " %");
    }
    painter.setPen(Qt::black);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    for (int level = 0; level < kLevelCount; ++level) {
        painter.drawText(QRectF(frame.xAt(level) - 15, plot.bottom() + 4, 30, 16), Qt::AlignHCenter,
                         QString::number(level));
    }
    painter.drawText(QRect(plot.left(), plot.bottom() + 24, plot.width(), 18), Qt::AlignHCenter,
                     "Level");
    painter.save();
    painter.translate(18, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-100, -10, 200, 20), Qt::AlignHCenter, "Flights won");
    painter.restore();
}

// One profile's win rates joined by a line, each with its interval and a dot; `offset` moves
// the profile's points sideways so that the profiles' intervals do not hide each other.
void drawProfileCurve(QPainter &painter, const ChartFrame &frame, const ProfileStats &stats,
                      const QColor &colour, double offset)
{
    painter.setPen(QPen(colour, 2));
    QPainterPath line;
    for (size_t i = 0; i < stats.levels.size(); ++i) {
        const LevelStats &level = stats.levels[i];
        const QPointF at(frame.xAt(level.level + offset), frame.yAt(level.winRate()));
        if (i == 0)
            line.moveTo(at);
        else
            line.lineTo(at);
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    painter.setPen(QPen(colour, 1.5));
    for (const LevelStats &level : stats.levels) {
        const Interval ci = level.interval();
        const double x = frame.xAt(level.level + offset);
        painter.drawLine(QPointF(x, frame.yAt(ci.low)), QPointF(x, frame.yAt(ci.high)));
        painter.drawLine(QPointF(x - 3, frame.yAt(ci.low)), QPointF(x + 3, frame.yAt(ci.low)));
        painter.drawLine(QPointF(x - 3, frame.yAt(ci.high)), QPointF(x + 3, frame.yAt(ci.high)));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(x, frame.yAt(level.winRate())), 3, 3);
    }
}

// A profile's line and name right of the plot, at height `y`.
void drawLegendEntry(QPainter &painter, const ChartFrame &frame, const ProfileStats &stats,
                     const QColor &colour, int y)
{
    const QRect &plot = frame.plot;
    painter.setPen(QPen(colour, 2));
    painter.drawLine(plot.right() + 20, y + 8, plot.right() + 44, y + 8);
    painter.setPen(Qt::black);
    painter.drawText(QRect(plot.right() + 50, y, 120, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(stats.profile->name));
}

} // namespace

QImage difficultyChart(const PlaytestResult &result, bool campaign)
{
    constexpr int kWidth = 760;
    constexpr int kHeight = 440;
    const ChartFrame frame{kChartPlot};
    QImage chart(kWidth, kHeight, QImage::Format_ARGB32);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);

    drawChartTitle(painter, kWidth, campaign);
    drawChartAxes(painter, frame);
    // One colour a player, the shipped four first; a table of more than eight repeats them.
    const std::array<QColor, 8> colours = {
        QColor(200, 60, 40),  QColor(230, 150, 0), QColor(40, 120, 200), QColor(60, 160, 60),
        QColor(130, 70, 170), QColor(140, 90, 40), QColor(0, 150, 150),  QColor(110, 110, 110)};
    int legendY = frame.plot.top();
    for (size_t p = 0; p < result.profiles.size(); ++p) {
        const ProfileStats &stats = result.profiles[p];
        const QColor colour = colours[p % colours.size()];
        const double offset = (double(p) - (result.profiles.size() - 1) / 2.0) * 0.06;
        drawProfileCurve(painter, frame, stats, colour, offset);
        drawLegendEntry(painter, frame, stats, colour, legendY);
        legendY += 22;
    }
    return chart;
}

QRect chartLevelBand(int32_t level)
{
    const int left = kChartPlot.left() + kChartPlot.width() * level / kLevelCount;
    const int right = kChartPlot.left() + kChartPlot.width() * (level + 1) / kLevelCount;
    return QRect(left, kChartPlot.top(), right - left, kChartPlot.height());
}

std::optional<int32_t> chartLevelAt(QPoint point)
{
    // The band under the plot, where the level numbers stand, counts too.
    if (point.y() < kChartPlot.top() || point.y() > kChartPlot.bottom() + 24)
        return std::nullopt;
    for (int32_t level = 0; level < kLevelCount; ++level) {
        const QRect band = chartLevelBand(level);
        if (point.x() >= band.left() && point.x() <= band.right())
            return level;
    }
    return std::nullopt;
}

} // namespace talvo::levels
