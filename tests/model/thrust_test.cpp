// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/thrust.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

// Pushes a vessel in the four directions and checks its speed, its fuel and whether the push was
// made. A table covers single pushes from chosen states, a longer run of keys holds the limits
// until the tank is dry, and the last test asks when a flight may be quit. All of them start from
// flightWith.
constexpr Direction kLeft = Direction::Left;
constexpr Direction kUp = Direction::Up;
constexpr Direction kRight = Direction::Right;
constexpr Direction kDown = Direction::Down;

struct ThrustCase
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char *name;
    Direction direction;
    int32_t grade; // 6 or 5: no turbo; 4 or 3: turbo
    int32_t dx, dy, fuel;
    int32_t newDx, newDy, newFuel;
    // A push against the speed limit still counts as made, though it changes nothing and costs no
    // fuel.
    bool made; // false: the tank was empty
};

Flight flightWith(int32_t grade, int32_t dx, int32_t dy, int32_t fuel)
{
    Flight flight;
    flight.fuelGrade = grade;
    flight.fuelCost = 1;
    // The position is arbitrary but must come out unchanged: a push alters the speed, not the
    // place.
    flight.vessel = {300, 200, dx, dy};
    flight.fuel = fuel;
    return flight;
}

class Thrust : public ::testing::TestWithParam<ThrustCase>
{};

TEST_P(Thrust, PushesWithinTheLimitForOneUnit)
{
    const ThrustCase &c = GetParam();
    Flight flight = flightWith(c.grade, c.dx, c.dy, c.fuel);
    // This call changes the flight, so it has to come before the two checks that read it.
    EXPECT_EQ(applyPush(flight, c.direction), c.made);
    EXPECT_EQ(flight.vessel, (Vessel{300, 200, c.newDx, c.newDy}));
    EXPECT_EQ(flight.fuel, c.newFuel);
}

// The last unit has a rule of its own: if it would leave the vessel at rest, the vessel drifts
// right at speed 1. Left from dx 1 with 1 fuel gives dx 0, then the drift sets it to 1; up from dy
// 1 likewise ends at dx 1, dy 0.
INSTANTIATE_TEST_SUITE_P(Keys, Thrust,
                         ::testing::Values(
                             // direction, grade, dx, dy, fuel -> dx, dy, fuel, made
                             ThrustCase{"LeftFromRest", kLeft, 6, 0, 0, 150, -1, 0, 149, true},
                             ThrustCase{"UpFromRest", kUp, 6, 0, 0, 150, 0, -1, 149, true},
                             ThrustCase{"RightFromRest", kRight, 5, 0, 0, 150, 1, 0, 149, true},
                             ThrustCase{"DownFromRest", kDown, 5, 0, 0, 150, 0, 1, 149, true},
                             ThrustCase{"NoTurboLimitLeft", kLeft, 6, -1, 0, 100, -1, 0, 100, true},
                             ThrustCase{"NoTurboLimitDown", kDown, 5, 0, 1, 100, 0, 1, 100, true},
                             ThrustCase{"NoTurboReverse", kRight, 6, -1, 0, 100, 0, 0, 99, true},
                             ThrustCase{"TurboSecondPixel", kRight, 4, 1, 0, 100, 2, 0, 99, true},
                             ThrustCase{"TurboLimitRight", kRight, 4, 2, 0, 100, 2, 0, 100, true},
                             ThrustCase{"TurboLimitUp", kUp, 3, 0, -2, 100, 0, -2, 100, true},
                             ThrustCase{"TurboSlowsDown", kLeft, 3, 2, 0, 100, 1, 0, 99, true},
                             ThrustCase{"LastUnitStopsSoDrift", kLeft, 6, 1, 0, 1, 1, 0, 0, true},
                             ThrustCase{"LastUnitMovesNoDrift", kRight, 6, 0, 0, 1, 1, 0, 0, true},
                             ThrustCase{"LastUnitDownNoDrift", kDown, 6, 0, 0, 1, 0, 1, 0, true},
                             ThrustCase{"LastUnitStopsYDrift", kUp, 4, 0, 1, 1, 1, 0, 0, true},
                             ThrustCase{"EmptyTankArrow", kRight, 6, 0, 0, 0, 0, 0, 0, false},
                             ThrustCase{"NegativeFuelIsEmpty", kLeft, 6, 0, 0, -3, 0, 0, -3,
                                        false}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(Thrust, FuelNeverGoesNegativeAndSpeedsStayInRange)
{
    for (int32_t grade = 3; grade <= 6; ++grade) {
        const int32_t limit = grade < 5 ? 2 : 1;
        Flight flight = flightWith(grade, 0, 0, 37);
        // Without turbo the first round costs 8 of the 37 units, as pushes at the limit are free.
        // Twenty rounds therefore go on well after the tank is empty.
        const Direction keys[] = {kLeft, kLeft,  kLeft,  kDown,  kRight, kUp,  kUp,
                                  kUp,   kRight, kRight, kRight, kDown,  kDown};
        for (int round = 0; round < 20; ++round) {
            for (Direction key : keys) {
                // The result is not checked, since pushes are refused once the fuel is gone.
                applyPush(flight, key);
                ASSERT_GE(flight.fuel, 0);
                ASSERT_LE(std::abs(flight.vessel.dx), limit);
                ASSERT_LE(std::abs(flight.vessel.dy), limit);
            }
        }
        EXPECT_EQ(flight.fuel, 0);
        EXPECT_FALSE(flight.vessel.dx == 0 && flight.vessel.dy == 0)
            << "an empty tank never leaves the vessel at rest";
    }
}

TEST(Thrust, EscapeEndsTheGameOnlyWhileFuelRemains)
{
    // The first element names its type so that the bare braces after it can convert to the same
    // pair.
    for (auto [fuel, allowed] : {std::pair{10, true}, {1, true}, {0, false}, {-3, false}})
        EXPECT_EQ(quitAllowed(flightWith(6, 1, 0, fuel)), allowed) << fuel;
}

} // namespace
} // namespace talvo
