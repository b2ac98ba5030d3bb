// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace talvo {

// A colour as the screens' designs store it: $00BBGGRR, blue in the high byte. A set high bit
// names a system colour by its index instead.
using BgrColor = uint32_t;

inline constexpr BgrColor kColorBlack = 0x000000;
inline constexpr BgrColor kColorGreen = 0x008000;
inline constexpr BgrColor kColorPurple = 0x800080;
inline constexpr BgrColor kColorRed = 0x0000FF;
inline constexpr BgrColor kColorWhite = 0xFFFFFF;
inline constexpr BgrColor kColorScrollBar = 0x80000000;
inline constexpr BgrColor kColorButtonFace = 0x8000000F;

constexpr uint8_t bgrRed(BgrColor c)
{
    return uint8_t(c & 0xFF);
}
constexpr uint8_t bgrGreen(BgrColor c)
{
    return uint8_t(c >> 8 & 0xFF);
}
constexpr uint8_t bgrBlue(BgrColor c)
{
    return uint8_t(c >> 16 & 0xFF);
}

// The scheme the fuel and the shield gauge share.
constexpr BgrColor gaugeColor(int32_t value)
{
    if (value >= 90)
        return kColorGreen;
    if (value >= 45)
        return kColorPurple;
    return kColorRed;
}

// The screen colour of a BgrColor; system colours take the classic desktop's values, so the game
// looks the same under every desktop theme.
QColor toQColor(BgrColor color);

// A colour as a design writes it: a name ("buttonFace"), a decimal number ("16766442") or
// hexadecimal ("$FFD5EA").
std::optional<BgrColor> parseBgrColor(QStringView text);

} // namespace talvo
