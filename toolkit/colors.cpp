// SPDX-License-Identifier: GPL-3.0-or-later
#include "colors.h"

#include <QString>

namespace talvo {

// Translates colours between design text, the $00BBGGRR number and Qt's QColor. parseBgrColor()
// turns text into a number and toQColor() turns that number into a screen colour. The two system
// colours are matched whole, before any channel is split off: kColorButtonFace would otherwise
// come out as red 15, green 0, blue 0.
QColor toQColor(BgrColor color)
{
    switch (color) {
    case kColorButtonFace:
        return QColor(240, 240, 240);
    case kColorScrollBar:
        return QColor(200, 200, 200);
    default:
        return QColor(bgrRed(color), bgrGreen(color), bgrBlue(color));
    }
}

std::optional<BgrColor> parseBgrColor(QStringView text)
{
    struct Named
    {
        const char *name;
        BgrColor color;
    };
    static constexpr Named kNames[] = {
        {"black", kColorBlack},         {"green", kColorGreen},
        {"purple", kColorPurple},       {"red", kColorRed},
        {"white", kColorWhite},         {"buttonFace", kColorButtonFace},
        {"scrollBar", kColorScrollBar},
    };
    // Names match exactly, case included; text that matches none goes on to be read as a number.
    for (const Named &n : kNames)
        if (text == QLatin1String(n.name))
            return n.color;

    bool ok = false;
    uint value = 0;
    // "$FFD5EA" and "16766442" give the same value: blue 255, green 213, red 234.
    if (text.startsWith(u'$'))
        value = text.mid(1).toUInt(&ok, 16);
    else
        value = text.toUInt(&ok, 10);
    // Empty text, stray characters and numbers beyond 32 bits all end here.
    if (!ok)
        return std::nullopt;
    return BgrColor(value);
}

} // namespace talvo
