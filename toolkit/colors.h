// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/tcolor.h"

#include <QColor>
#include <QStringView>
#include <optional>

namespace talvo {

// System colours carry the high bit and the index of the system colour.
inline constexpr TColor clScrollBar = 0x80000000;
inline constexpr TColor clBtnFace = 0x8000000F;

inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;

// The screen colour of a TColor; system colours take the classic desktop's values, so the game
// looks the same under every desktop theme.
QColor toQColor(TColor color);

// A colour as a form description writes it: a name ("clBtnFace"), a decimal number
// ("16766442") or hexadecimal ("$FFD5EA").
std::optional<TColor> parseTColor(QStringView text);

} // namespace talvo
