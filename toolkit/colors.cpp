// SPDX-License-Identifier: GPL-3.0-or-later
#include "colors.h"

#include <QString>

namespace talvo {

QColor toQColor(TColor color)
{
    switch (color) {
    case clBtnFace:
        return QColor(240, 240, 240);
    case clScrollBar:
        return QColor(200, 200, 200);
    default:
        return QColor(tcolorRed(color), tcolorGreen(color), tcolorBlue(color));
    }
}

std::optional<TColor> parseTColor(QStringView text)
{
    struct Named
    {
        const char *name;
        TColor color;
    };
    static constexpr Named kNames[] = {
        {"clBlack", clBlack},         {"clGreen", clGreen},
        {"clPurple", clPurple},       {"clRed", clRed},
        {"clWhite", clWhite},         {"clBtnFace", clBtnFace},
        {"clScrollBar", clScrollBar},
    };
    for (const Named &n : kNames)
        if (text == QLatin1String(n.name))
            return n.color;

    bool ok = false;
    uint value = 0;
    if (text.startsWith(u'$'))
        value = text.mid(1).toUInt(&ok, 16);
    else
        value = text.toUInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return TColor(value);
}

} // namespace talvo
