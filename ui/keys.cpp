// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys.h"

#include "model/replay.h"

#include <Qt>
#include <array>
#include <utility>

namespace talvo {

namespace {

// One table of four pairs serves both ways: a search by Qt key gives the push, and a search by
// direction gives the key back for a recorded code.
constexpr std::array<std::pair<int, Direction>, 4> kArrows = {{
    {Qt::Key_Left, Direction::Left},
    {Qt::Key_Up, Direction::Up},
    {Qt::Key_Right, Direction::Right},
    {Qt::Key_Down, Direction::Down},
}};

} // namespace

std::optional<Direction> arrowDirection(int qtKey)
{
    for (const auto &[key, direction] : kArrows)
        if (key == qtKey)
            return direction;
    return std::nullopt;
}

int qtKeyForRecorded(int32_t keyCode)
{
    // Escape is tested first because it has no row in the table.
    if (keyCode == kRecordedEscape)
        return Qt::Key_Escape;
    if (const auto direction = recordedDirection(keyCode))
        for (const auto &[key, d] : kArrows)
            if (d == *direction)
                return key;
    return 0;
}

} // namespace talvo
