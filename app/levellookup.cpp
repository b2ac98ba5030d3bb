// SPDX-License-Identifier: GPL-3.0-or-later
#include "levellookup.h"

#include "model/levelfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace talvo {

namespace {

// Settles on one path for the level file by testing what exists on disk. A path the player named
// is returned unchecked, so a mistyped name never falls back to another set.
bool isLevelFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

QString findLevelFile(const std::optional<QString> &named, const QString &installedFile)
{
    if (named)
        return *named;
    const QString local = QString::fromLatin1(kLevelFileName);
    if (isLevelFile(local) || installedFile.isEmpty() || !isLevelFile(installedFile))
        return local;
    return installedFile;
}

QString installedLevelFile()
{
    // applicationDirPath() needs a live application object, so call this only once one has been
    // constructed.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" TALVO_LEVELS_FROM_BINARY "/") +
                           QString::fromLatin1(kLevelFileName));
}

} // namespace talvo
