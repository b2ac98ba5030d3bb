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

// The screen colour of a TColor; system colours take the classic desktop's values, so the game
// looks the same under every desktop theme.
QColor toQColor(TColor color);

// A colour as a form description writes it: a name ("clBtnFace"), a decimal number
// ("16766442") or hexadecimal ("$FFD5EA").
std::optional<TColor> parseTColor(QStringView text);

} // namespace talvo
