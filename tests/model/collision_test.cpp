// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/collision.h"
#include "model/flight.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

// A map of plain floor with one tile of `code` at column 5, row 7.
constexpr int32_t kCol = 5;
constexpr int32_t kRow = 7;

TileMap mapWith(uint8_t code)
{
    TileMap map;
    map.fill(kTileFloor);
    map[size_t(mapIndex(kCol, kRow))] = code;
    return map;
}

FlightStatus classifyOffset(uint8_t code, int32_t u, int32_t v)
{
    return classifyPosition(mapWith(code), kCol * kTileSize + u, kRow * kTileSize + v);
}

struct OffsetCase
{
    uint8_t code;
    int32_t u, v;
    FlightStatus status;
};

TEST(Collision, QuarterTilesAreFreeOnlyOutsideTheDiscOfTheOppositeQuarter)
{
    const OffsetCase cases[] = {
        {0, 13, 13, FlightStatus::Contact}, // centre: the disc test holds with 0
        {0, 0, 0, FlightStatus::Free},
        {0, 13, 0, FlightStatus::Free}, // exactly 13 from the centre
        {0, 0, 13, FlightStatus::Free},
        {0, 4, 4, FlightStatus::Contact},  // 162 < 169
        {0, 3, 4, FlightStatus::Free},     // 181
        {0, 0, 14, FlightStatus::Contact}, // lower half
        {0, 14, 0, FlightStatus::Contact}, // right half
        {1, 25, 0, FlightStatus::Free},
        {1, 12, 0, FlightStatus::Contact}, // left half
        {1, 25, 14, FlightStatus::Contact},
        {4, 0, 25, FlightStatus::Free},
        {4, 0, 12, FlightStatus::Contact},
        {4, 14, 25, FlightStatus::Contact},
        {5, 25, 25, FlightStatus::Free},
        {5, 12, 25, FlightStatus::Contact}, // left half
        {5, 25, 12, FlightStatus::Contact}, // upper half
        {5, 22, 22, FlightStatus::Contact}, // 162 from the centre
        // On the centre lines the half-tile tests are strict: code 1 at x = cx and code 4 at
        // y = cy are free, exactly 13 from the centre.
        {1, 13, 0, FlightStatus::Free},
        {4, 0, 13, FlightStatus::Free},
        // Code 5's centre lines lie within 12 pixels of the tile's centre, so the disc decides.
        {5, 25, 13, FlightStatus::Contact},
        {5, 13, 25, FlightStatus::Contact},
    };
    for (const OffsetCase &c : cases)
        EXPECT_EQ(classifyOffset(c.code, c.u, c.v), c.status)
            << "code " << int(c.code) << " at (" << c.u << ", " << c.v << ")";
}

TEST(Collision, WholeTileCodes)
{
    struct Case
    {
        std::vector<int> codes;
        FlightStatus status;
    };
    std::vector<int> freeCodes;
    for (int code = 14; code <= 255; ++code)
        freeCodes.push_back(code);
    const Case cases[] = {
        {{2, 6, 8, 9, 10, 11, 12, 13}, FlightStatus::Contact},
        {{3}, FlightStatus::Beacon},
        {{7}, FlightStatus::Haven},
        {freeCodes, FlightStatus::Free},
    };
    for (const Case &c : cases)
        for (int code : c.codes)
            for (auto [u, v] : {std::pair{0, 0}, {25, 25}, {13, 13}, {25, 0}, {0, 25}})
                EXPECT_EQ(classifyOffset(uint8_t(code), u, v), c.status)
                    << "code " << code << " at (" << u << ", " << v << ")";
}

// The tile table's roles, each at the four corners of its tile (offsets 0 and 25).
TEST(Collision, EveryTileKindCollidesAsItsRoleSays)
{
    constexpr auto C = FlightStatus::Contact;
    constexpr auto F = FlightStatus::Free;
    struct Case
    {
        TileRole role;
        std::array<FlightStatus, 4> corners; // upper left, upper right, lower left, lower right
    };
    const Case cases[] = {
        {TileRole::Free, {F, F, F, F}},
        {TileRole::Wall, {C, C, C, C}},
        {TileRole::QuarterWallUpperLeftOpen, {F, C, C, C}},
        {TileRole::QuarterWallUpperRightOpen, {C, F, C, C}},
        {TileRole::QuarterWallLowerLeftOpen, {C, C, F, C}},
        {TileRole::QuarterWallLowerRightOpen, {C, C, C, F}},
        {TileRole::Beacon,
         {FlightStatus::Beacon, FlightStatus::Beacon, FlightStatus::Beacon, FlightStatus::Beacon}},
        {TileRole::Haven,
         {FlightStatus::Haven, FlightStatus::Haven, FlightStatus::Haven, FlightStatus::Haven}},
    };
    int kinds = 0;
    for (const TileKind &kind : kTileKinds) {
        for (const Case &c : cases) {
            if (c.role != kind.role)
                continue;
            ++kinds;
            const std::pair<int32_t, int32_t> corners[] = {{0, 0}, {25, 0}, {0, 25}, {25, 25}};
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(classifyOffset(kind.code, corners[i].first, corners[i].second),
                          c.corners[i])
                    << kind.name << " at corner " << i;
        }
    }
    EXPECT_EQ(kinds, kTilePictures) << "every kind has a role the table above knows";
}

TEST(Collision, NegativeOffsetsInColumnZero)
{
    // A start tile in column 0 puts the vessel at x = -1: column 0, offset -1.
    TileMap map;
    map.fill(kTileFloor);
    for (uint8_t code : {uint8_t(1), uint8_t(5)}) {
        map[size_t(mapIndex(0, 0))] = code;
        EXPECT_EQ(classifyPosition(map, -1, 5), FlightStatus::Contact) << int(code);
    }
    map[size_t(mapIndex(0, 0))] = 0;
    EXPECT_EQ(classifyPosition(map, -1, 5),
              FlightStatus::Free); // the disc test never holds for u < 0
    EXPECT_EQ(classifyPosition(map, -25, 5), FlightStatus::Free);
    EXPECT_EQ(classifyPosition(map, 5, -25), FlightStatus::Free);
}

TEST(Collision, OutsideTheGridIsContact)
{
    TileMap map;
    map.fill(kTileFloor);
    const std::pair<int32_t, int32_t> outside[] = {
        {-26, 100},
        {598, 100},
        {100, -26},
        {100, 494},
        {-1000, -1000},
        {100000, 50},
        {50, 100000},
        {INT32_MIN, INT32_MIN},
        {INT32_MAX, INT32_MAX},
    };
    for (auto [x, y] : outside)
        EXPECT_EQ(classifyPosition(map, x, y), FlightStatus::Contact) << x << ", " << y;
    // The last pixels that still lie in the grid.
    for (auto [x, y] : {std::pair{597, 493}, {-25, -25}, {597, -25}, {-25, 493}})
        EXPECT_EQ(classifyPosition(map, x, y), FlightStatus::Free) << x << ", " << y;
}

} // namespace
} // namespace talvo
