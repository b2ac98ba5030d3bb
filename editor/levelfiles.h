// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/geometry.h"
#include "recovery.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace talvo::editor {

struct OpenedSet
{
    std::vector<TileMap> levels; // ten, or none
    QString error;               // "PATH: reason" when there are none
};

// A level set of ten levels, read with the game's own reader (editableSet of loadLevelSet).
OpenedSet readLevelSetFile(const QString &path);

// Writes the set through a new file beside the old one that then replaces it, so the old file
// stays whole until the new one is. An error text, or empty.
QString writeLevelSetFile(const QString &path, const std::vector<TileMap> &levels);

// Whether Save may write the file where it is: the file and its folder writable (a save
// replaces the file through a new one beside it).
bool writableInPlace(const QString &path);

// Where a set goes by default that was opened from a place the user cannot write.
QString userLevelDirectory();
// The set the game installs, if it is found beside this program or where the game installs it.
QString installedLevelSet();

// The recovery file of this process, in the user's state directory.
class RecoveryFile
{
public:
    RecoveryFile();
    const QString &path() const { return m_path; }
    bool write(const RecoveredSet &set) const;
    void remove() const;

    struct Orphan
    {
        QString path;
        QDateTime written;
        RecoveredSet set;
    };
    // The newest recovery file a program that is no longer running left behind.
    static std::optional<Orphan> findOrphan();

private:
    QString m_path;
};

} // namespace talvo::editor
