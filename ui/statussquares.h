// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/colors.h"
#include "toolkit/shape.h"

#include <array>
#include <optional>

namespace talvo {

// The nine upgrade-status squares both screens have, numbered 1..9 as the campaign names them.
using StatusSquares = std::array<Shape *, 9>;

template <typename FormUi> StatusSquares statusSquares(FormUi &u)
{
    return {u.Shape1, u.Shape2, u.Shape3, u.Shape4, u.Shape5,
            u.Shape6, u.Shape7, u.Shape8, u.Shape9};
}

inline void clearSquares(const StatusSquares &squares)
{
    for (Shape *square : squares)
        square->setBrushColor(clWhite);
}

inline void lightSquare(const StatusSquares &squares, std::optional<int> square)
{
    if (square)
        squares[size_t(*square - 1)]->setBrushColor(clGreen);
}

} // namespace talvo
