// SPDX-License-Identifier: GPL-3.0-or-later
#include "recentfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace talvo::editor {

namespace {

// These keys name the saved entries; with other names, lists already stored would no longer be
// found.
const QString kFilesKey = QStringLiteral("files/recent");
const QString kFolderKey = QStringLiteral("files/lastFolder");

QSettings settings()
{
    return QSettings(QStringLiteral("talvo"), QStringLiteral("editor"));
}

} // namespace

QStringList RecentFiles::files() const
{
    return settings().value(kFilesKey).toStringList();
}

void RecentFiles::add(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = files();
    // Removed first, so a file opened again moves to the front without a double: adding C to A, B,
    // C gives C, A, B.
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > kKept)
        list.removeLast();
    QSettings kept = settings();
    kept.setValue(kFilesKey, list);
    kept.setValue(kFolderKey, QFileInfo(absolute).absolutePath());
}

void RecentFiles::remove(const QString &path)
{
    QStringList list = files();
    // Compared as text, so `path` must be spelled as files() returns it.
    list.removeAll(path);
    settings().setValue(kFilesKey, list);
}

QString RecentFiles::lastFolder(const QString &fallback) const
{
    const QString folder = settings().value(kFolderKey).toString();
    // A folder deleted since, or none stored yet, gives the fallback.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : fallback;
}

} // namespace talvo::editor
