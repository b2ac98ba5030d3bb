// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the game icon for an icon theme: the 16 x 16 picture and copies of it scaled up by whole
// numbers, each pixel becoming an N x N block, so the larger icons stay as crisp as the original.
//   talvo-icons OUTDIR NAME SIZE...
// writes OUTDIR/<SIZE>x<SIZE>/apps/NAME.png for every SIZE, a multiple of 16.
#include "render/scene.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kIconSize = 16;

std::optional<int> parseSize(const char *text)
{
    char *end = nullptr;
    const long size = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || size < kIconSize || size > 1024 || size % kIconSize != 0)
        return std::nullopt;
    return int(size);
}

QImage scaledUp(const QImage &icon, int factor)
{
    QImage big(icon.width() * factor, icon.height() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, icon.pixel(x / factor, y / factor));
    return big;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: talvo-icons OUTDIR NAME SIZE...\n");
        return 2;
    }
    const QImage icon = talvo::gameIcon().convertToFormat(QImage::Format_ARGB32);
    if (icon.width() != kIconSize || icon.height() != kIconSize) {
        std::fprintf(stderr, "talvo-icons: the game icon is %dx%d, not %dx%d\n", icon.width(),
                     icon.height(), kIconSize, kIconSize);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const std::optional<int> size = parseSize(argv[i]);
        if (!size) {
            std::fprintf(stderr, "talvo-icons: %s is not a multiple of %d\n", argv[i], kIconSize);
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(*size);
        const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
        if (!QDir().mkpath(dir) || !scaledUp(icon, *size / kIconSize).save(file, "PNG")) {
            std::fprintf(stderr, "talvo-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
