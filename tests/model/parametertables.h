// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The level parameters as their tables give them, written out by hand: the tests hold the
// derivation against these, never against a formula of their own.
#include <array>
#include <cstdint>

namespace talvo::test {

struct Rings
{
    int32_t near;
    int32_t far;
};
// By sensor grade 0..3.
inline constexpr std::array<Rings, 4> kRingsBySensorGrade = {
    {{50, 100}, {65, 130}, {80, 160}, {95, 190}}};

// By level 0..9.
inline constexpr std::array<int32_t, 10> kLastBotByLevel = {15, 19, 23, 27, 31, 35, 39, 30, 30, 30};

struct Supply
{
    int32_t grade;
    int32_t points; // fuel units or shield points at the start of a flight
    bool turbo;     // for a fuel grade
};
// By fuel or shield grade, from the start (6) to the limit (3).
inline constexpr std::array<Supply, 4> kSupplyByGrade = {{
    {6, 150, false},
    {5, 300, false},
    {4, 450, true},
    {3, 600, true},
}};

inline const Supply &supplyOf(int32_t grade)
{
    for (const Supply &row : kSupplyByGrade)
        if (row.grade == grade)
            return row;
    static const Supply none{grade, -1, false};
    return none;
}

} // namespace talvo::test
