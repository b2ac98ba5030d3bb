// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/sheets.h"

#include <QString>
#include <QtGlobal>

// The pictures live in a static library; naming its initialiser here links them in and
// registers them before the first look-up. It has to be called outside any namespace.
static void registerEmbeddedPictures()
{
    Q_INIT_RESOURCE(assets);
}

namespace talvo {

namespace {

QImage embeddedPicture(const char *name)
{
    registerEmbeddedPictures();
    const QString path = QStringLiteral(":/talvo/") + QLatin1String(name);
    QImage image(path);
    if (image.isNull())
        qWarning("The picture %s is missing from the program", qPrintable(path));
    return image;
}

} // namespace

SpriteSheets SpriteSheets::embedded()
{
    return {embeddedPicture("white.png"), embeddedPicture("tiles.png"),
            embeddedPicture("vessel.png"), embeddedPicture("bots.png")};
}

QImage gameIcon()
{
    return embeddedPicture("icon.png");
}

} // namespace talvo
