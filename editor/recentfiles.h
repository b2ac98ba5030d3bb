// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace talvo::editor {

// The level sets opened or saved last, newest first, and the folder used last, kept between runs
// in the editor's settings.
class RecentFiles
{
public:
    static constexpr int kKept = 8;

    QStringList files() const;
    // Puts a set first (once), and its folder as the one used last.
    void add(const QString &path);
    void remove(const QString &path);
    // Where the Open dialog starts: the folder used last, or `fallback`.
    QString lastFolder(const QString &fallback) const;
};

} // namespace talvo::editor
