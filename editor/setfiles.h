// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editordialogs.h"
#include "leveldocument.h"
#include "levelfiles.h"
#include "model/tape.h"
#include "recentfiles.h"
#include "verdicts.h"

#include <QObject>
#include <optional>

class QWidget;

namespace talvo::editor {

// Where the set being edited lives, and every way it goes to and from files: opening, saving
// (a set from a place the user cannot write is saved as a copy elsewhere, and the person is told
// why), one level imported or exported as text, and the game started on the saved set.
class SetFiles : public QObject
{
    Q_OBJECT

public:
    SetFiles(QWidget &window, EditorDialogs &dialogs, LevelDocument &document,
             LevelVerdicts &verdicts);

    const QString &path() const { return m_path; } // empty: never saved
    const QString &name() const { return m_name; } // what the title calls the set
    bool writable() const { return m_writable; }   // Save may write path()
    void setLocation(const QString &path, const QString &name, bool writable);

    // The levels of a file, once the person agrees to open a file that does not look like a
    // level set; none, after saying why, when it cannot be read.
    std::optional<std::vector<TileMap>> read(const QString &path);
    // A file chosen in the Open dialog, or empty.
    QString chooseToOpen();
    RecentFiles &recent() { return m_recent; }

    bool save();
    bool saveAs();
    // Unsaved edits saved or let go, as the person answers; false when they cancel.
    bool settleUnsaved();

    // The text of a level read into `slot`; false when nothing changed.
    bool importLevel(int32_t slot);
    void exportLevel(int32_t slot);
    // Asks where, proposing `name` beside the set, and writes the tape there.
    void saveTape(const Tape &tape, const QString &name);
    // The game on the saved set, once the edits are saved (asked first).
    void playInGame();

signals:
    void statusMessage(const QString &text, int32_t milliseconds);
    void saved();

private:
    bool saveForTheGame();
    bool saveCopyOf(const QString &readOnlyPath);
    bool saveTo(const QString &caption, const QString &proposed, const QString &why);
    bool writeTo(const QString &path);
    bool writeText(const QString &path, const std::string &text);
    bool confirmLevelsBeforeSave();
    const Verdict &verdictOf(int32_t slot);
    QString folderOfSet() const;

    QWidget &m_window;
    EditorDialogs &m_dialogs;
    LevelDocument &m_document;
    LevelVerdicts &m_verdicts;
    RecentFiles m_recent;
    QString m_path;
    QString m_name;
    bool m_writable = true;
};

} // namespace talvo::editor
