// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelanalysis/profiles.h"
#include "levelpictures/picture.h"
#include "levelpictures/playtestpicture.h"
#include "support/fixturemap.h"

#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

using test::FixtureMap;

const FixtureMap &corridor()
{
    static const FixtureMap map = FixtureMap().open(1, 8, 21, 9).startPad(3, 9).goalPad(18, 9);
    return map;
}

constexpr QRgb kFloor = qRgb(224, 224, 128);

TEST(LevelPicture, IsThePresentedBandAsTheFlightScreenShowsIt)
{
    const QImage picture = levelPicture(corridor(), 0);
    EXPECT_EQ(picture.size(), QSize(kFieldWidth, kFieldHeight - kPresentedTop));
    // Open floor in the corridor, at column 12, row 8, lands 26 rows up.
    EXPECT_EQ(picture.pixel(26 * 12 + 13, 26 * 8 + 13 - kPresentedTop), kFloor);
    // The border outlines the band.
    EXPECT_EQ(picture.pixel(0, 100), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(300, 0), qRgb(0, 0, 0));
    // No bots: the same picture whatever the level's count.
    EXPECT_EQ(levelPicture(corridor(), 6), picture);
}

TEST(LevelPicture, RouteIsDrawnOverTheVesselsPath)
{
    const QImage plain = levelPicture(corridor(), 0);
    QImage drawn = plain;
    const auto route = solveLevel(corridor(), 0, kSupplyGradeStart);
    ASSERT_TRUE(route);
    drawRoute(drawn, corridor(), *route);

    // The route runs east along y = 233 from the start at x = 77 to x = 460.
    for (int x : {100, 300, 459})
        EXPECT_EQ(drawn.pixel(x, 233 - kPresentedTop), kRouteColour) << x;
    EXPECT_EQ(drawn.pixel(77, 233 - kPresentedTop), kPushColour); // Right, before tick 0
    // Nothing else changes.
    for (int x : {100, 300})
        EXPECT_EQ(drawn.pixel(x, 240 - kPresentedTop), plain.pixel(x, 240 - kPresentedTop));
    EXPECT_EQ(drawn.pixel(500, 233 - kPresentedTop), plain.pixel(500, 233 - kPresentedTop));
}

// The canvas under a designer's brush: after every edit its picture is the one a fresh drawing
// of the map gives, whether the edit could be drawn tile by tile or not.
TEST(LevelCanvas, EachPictureIsAFreshDrawingOfItsMap)
{
    struct Edit
    {
        const char *what;
        int32_t column;
        int32_t row;
        uint8_t code;
        int32_t level;
    };
    const std::vector<Edit> edits = {
        {"a wall in the corridor", 12, 8, 2, 0},
        {"a code that repeats the tile before it", 12, 9, 200, 0},
        {"the tile it repeats", 11, 9, kTileBeacon, 0},
        {"at the edge, under the border", 0, 9, kTileFloor, 0},
        {"on the start pad, beside the vessel", 2, 8, kTileFloor, 0},
        {"the start pad broken: the vessel moves", 3, 9, kTileFloor, 0},
        {"the start pad back", 3, 9, kTileStart, 0},
        {"the scan begins with a code that has no picture", 0, 0, 250, 0},
        {"another level", 14, 8, kTileHaven, 3},
    };
    TileMap map = corridor();
    LevelCanvas canvas;
    EXPECT_EQ(canvas.picture(map, 0), levelPicture(map, 0));
    for (const Edit &edit : edits) {
        map[size_t(mapIndex(edit.column, edit.row))] = edit.code;
        EXPECT_EQ(canvas.picture(map, edit.level), levelPicture(map, edit.level)) << edit.what;
    }
}

// Each player of the chart has a line of its own colour in the legend, a fifth as much as the
// shipped four.
TEST(DifficultyChart, EveryPlayerHasItsOwnColour)
{
    const Profile steady{"steady", 7, 0.5, 7.0, false};
    PlaytestResult result;
    for (const Profile &p : playerProfiles())
        result.profiles.push_back({&p, {}});
    result.profiles.push_back({&steady, {}});
    const QImage chart = difficultyChart(result, true);
    // The legend's lines stand right of the plot, 22 pixels apart, the first at y 58.
    std::vector<QRgb> legend;
    for (int p = 0; p < 5; ++p)
        legend.push_back(chart.pixel(621, 58 + 22 * p));
    EXPECT_EQ(legend[0], qRgb(200, 60, 40));
    EXPECT_EQ(legend[4], qRgb(130, 70, 170));
    for (size_t a = 0; a < legend.size(); ++a) {
        for (size_t b = a + 1; b < legend.size(); ++b)
            EXPECT_NE(legend[a], legend[b]) << "players " << a << " and " << b;
    }
}

// A click on the chart names the level under it: its band of the plot or its number below.
TEST(DifficultyChart, APointOfTheChartNamesItsLevel)
{
    EXPECT_EQ(chartLevelBand(3), QRect(226, 50, 52, 320));
    struct Case
    {
        QPoint point;
        std::optional<int32_t> level;
    };
    const Case cases[] = {
        {{95, 200}, 0},  {{121, 60}, 0},  {{122, 60}, 1},           {{589, 369}, 9},
        {{95, 385}, 0},  {{60, 200}, {}}, {{95, 40}, std::nullopt}, {{95, 400}, std::nullopt},
        {{600, 200}, {}}};
    for (const Case &c : cases)
        EXPECT_EQ(chartLevelAt(c.point), c.level) << c.point.x() << ", " << c.point.y();
}

} // namespace
} // namespace talvo::levels
