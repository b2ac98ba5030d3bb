// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/thrust.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

struct ThrustCase
{
    const char *name;
    int32_t key;
    int32_t grade; // 6 or 5: no turbo; 4 or 3: turbo
    int32_t dx, dy, fuel;
    int32_t newDx, newDy, newFuel;
    bool handled, quit;
};

class Thrust : public ::testing::TestWithParam<ThrustCase>
{};

TEST_P(Thrust, PushesWithinTheLimitForOneUnit)
{
    const ThrustCase &c = GetParam();
    int32_t dx = c.dx, dy = c.dy, fuel = c.fuel;
    const ThrustFlags flags = prTHRUST(c.key, dx, dy, fuel, 1, c.grade);
    EXPECT_EQ(dx, c.newDx);
    EXPECT_EQ(dy, c.newDy);
    EXPECT_EQ(fuel, c.newFuel);
    EXPECT_EQ(flags.handled, c.handled);
    EXPECT_EQ(flags.quit, c.quit);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Thrust,
    ::testing::Values(
        // key, grade, dx, dy, fuel -> dx, dy, fuel, handled, quit
        ThrustCase{"LeftFromRest", 37, 6, 0, 0, 150, -1, 0, 149, true, false},
        ThrustCase{"UpFromRest", 38, 6, 0, 0, 150, 0, -1, 149, true, false},
        ThrustCase{"RightFromRest", 39, 5, 0, 0, 150, 1, 0, 149, true, false},
        ThrustCase{"DownFromRest", 40, 5, 0, 0, 150, 0, 1, 149, true, false},
        ThrustCase{"NoTurboLimitLeft", 37, 6, -1, 0, 100, -1, 0, 100, true, false},
        ThrustCase{"NoTurboLimitDown", 40, 5, 0, 1, 100, 0, 1, 100, true, false},
        ThrustCase{"NoTurboReverse", 39, 6, -1, 0, 100, 0, 0, 99, true, false},
        ThrustCase{"TurboSecondPixel", 39, 4, 1, 0, 100, 2, 0, 99, true, false},
        ThrustCase{"TurboLimitRight", 39, 4, 2, 0, 100, 2, 0, 100, true, false},
        ThrustCase{"TurboLimitUp", 38, 3, 0, -2, 100, 0, -2, 100, true, false},
        ThrustCase{"TurboSlowsDown", 37, 3, 2, 0, 100, 1, 0, 99, true, false},
        ThrustCase{"LastUnitStopsSoDrift", 37, 6, 1, 0, 1, 1, 0, 0, true, false},
        ThrustCase{"LastUnitMovesNoDrift", 39, 6, 0, 0, 1, 1, 0, 0, true, false},
        ThrustCase{"LastUnitStopsYDrift", 38, 4, 0, 1, 1, 1, 0, 0, true, false},
        ThrustCase{"EscapeQuits", 27, 6, 1, 0, 10, 1, 0, 10, true, true},
        ThrustCase{"OtherKeyShowsFuel", 65, 6, 0, 0, 10, 0, 0, 10, true, false},
        ThrustCase{"EmptyTankArrow", 39, 6, 0, 0, 0, 0, 0, 0, false, false},
        ThrustCase{"EmptyTankEscape", 27, 6, 1, 0, 0, 1, 0, 0, false, false},
        ThrustCase{"EmptyTankOther", 65, 4, 0, 0, 0, 0, 0, 0, false, false},
        ThrustCase{"NegativeFuelIsEmpty", 37, 6, 0, 0, -3, 0, 0, -3, false, false}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(Thrust, FuelNeverGoesNegativeAndSpeedsStayInRange)
{
    for (int32_t grade = 3; grade <= 6; ++grade) {
        const int32_t limit = grade < 5 ? 2 : 1;
        int32_t dx = 0, dy = 0, fuel = 37;
        const int32_t keys[] = {37, 37, 37, 40, 39, 38, 38, 38, 65, 39, 39, 39, 40, 40};
        for (int round = 0; round < 20; ++round) {
            for (int32_t key : keys) {
                prTHRUST(key, dx, dy, fuel, 1, grade);
                ASSERT_GE(fuel, 0);
                ASSERT_LE(std::abs(dx), limit);
                ASSERT_LE(std::abs(dy), limit);
            }
        }
        EXPECT_EQ(fuel, 0);
        EXPECT_FALSE(dx == 0 && dy == 0) << "an empty tank never leaves the vessel at rest";
    }
}

// The fuel and the shield gauge share one scheme; the bots' drain colours the shield with it.
TEST(GaugeColour, FuelAndShieldShareTheThresholds)
{
    for (auto [value, colour] : {std::pair{600, clGreen},
                                 {90, clGreen},
                                 {89, clPurple},
                                 {45, clPurple},
                                 {44, clRed},
                                 {0, clRed}}) {
        EXPECT_EQ(fuelColor(value), colour) << value;
        EXPECT_EQ(gaugeColor(value), colour) << value;
    }
}

} // namespace
} // namespace talvo
