// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How both screens show the game's state: the title and the level caption, the turbo indicator
// and hint, and the upgrade-status squares.

#include "model/campaign.h"
#include "toolkit/colors.h"
#include "toolkit/shape.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace talvo {

// The game's title: the program's name and the caption of its plain message boxes.
inline const QString kGameTitle = QStringLiteral("Talvo");

// The caption both screens show for a level: the flight screen at every level start, the
// briefing screen on every showing but the first.
inline QString levelCaption(int32_t level)
{
    return kGameTitle + QStringLiteral(" - level ") + QString::number(level);
}

// What the turbo indicator, its text and the briefing screen's turbo hint show for a fuel grade.
// Grades outside 3..6 change none of them.
struct TurboIndicator
{
    BgrColor fill;
    const char *text;
    bool hintVisible;
};

inline std::optional<TurboIndicator> turboIndicator(int32_t fuelGrade)
{
    switch (fuelGrade) {
    case 3:
    case 4:
        return TurboIndicator{0x5555FF, "On", false};
    case 5:
        return TurboIndicator{0xC4C6E6, "Off", true};
    case 6:
        return TurboIndicator{0xD2D2D2, "Off", true};
    default:
        return std::nullopt;
    }
}

// The nine upgrade-status squares both screens have: a row of three each for the sensor, the
// fuel and the shield, lit from the left, one square per upgrade taken.
using StatusSquares = std::array<Shape *, 9>;

template <typename ScreenUi> StatusSquares statusSquares(ScreenUi &u)
{
    return {u.sensorSquare1, u.sensorSquare2, u.sensorSquare3, u.fuelSquare1,  u.fuelSquare2,
            u.fuelSquare3,   u.shieldSquare1, u.shieldSquare2, u.shieldSquare3};
}

inline void showUpgrades(const StatusSquares &squares, const Grades &grades)
{
    const Upgrade rows[] = {Upgrade::Sensor, Upgrade::Fuel, Upgrade::Shield};
    for (size_t row = 0; row < std::size(rows); ++row) {
        const int32_t lit = upgradesTaken(grades, rows[row]);
        for (int32_t i = 0; i < kUpgradesPerKind; ++i)
            squares[row * kUpgradesPerKind + size_t(i)]->setBrushColor(i < lit ? kColorGreen
                                                                               : kColorWhite);
    }
}

} // namespace talvo
