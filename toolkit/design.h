// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colors.h"

#include <QFont>

class QWidget;

namespace talvo {

// The designed font: the forms ask for a character height in pixels (as a negative height); we
// answer with an installed sans-serif at a size that keeps every designed text inside its label.
QFont designFont(int height);
inline constexpr char kDesignFontFamily[] = "Liberation Sans";

// A control's Color: its background, painted by the control itself.
void setControlColor(QWidget *widget, BgrColor color);
BgrColor controlColor(const QWidget *widget);

// Applies the designed properties a form description gives in the forms' own terms, as dynamic
// properties: "designColor", "designBrushColor", "designForeColor", "designBackColor" (colour names
// or numbers) and "fontHeight" (the designed Font.Height). Walks the widget and all its children.
void applyDesign(QWidget *root);

} // namespace talvo
