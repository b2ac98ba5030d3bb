// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace talvo {

// A colour as the forms and gauges store it: $00BBGGRR, blue in the high byte.
using TColor = uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;

constexpr uint8_t tcolorRed(TColor c)
{
    return uint8_t(c & 0xFF);
}
constexpr uint8_t tcolorGreen(TColor c)
{
    return uint8_t(c >> 8 & 0xFF);
}
constexpr uint8_t tcolorBlue(TColor c)
{
    return uint8_t(c >> 16 & 0xFF);
}

// The gauge scheme shared by fuel and shield.
constexpr TColor gaugeColor(int32_t value)
{
    if (value >= 90)
        return clGreen;
    if (value >= 45)
        return clPurple;
    return clRed;
}

} // namespace talvo
