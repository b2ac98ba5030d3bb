// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editordialogs.h"
#include "leveldocument.h"
#include "levelfiles.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace talvo::editor {

// Unsaved edits kept in a file of this process a moment after each edit, and every little while
// besides, so that a crash or a kill loses at most that moment; and the edits a run that did not
// close normally left behind, offered back.
class RecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    // Keeps `document`'s unsaved edits of the set at `source()` (empty for a set never saved).
    RecoveryKeeper(const LevelDocument &document, std::function<QString()> source);

    // Now, as after a save.
    void keep();
    // A moment after an edit, so that a burst of edits is written once.
    void keepSoon();
    // On a normal close: nothing to recover.
    void discard();

    struct Recovered
    {
        LevelDocument document; // the recovered levels as unsaved edits of the set on disk
        QString source;         // empty for a set never saved
    };
    // The edits a run that ended abnormally left behind, if the person takes them. Asked once:
    // the file is gone after.
    static std::optional<Recovered> offer(QWidget *parent, EditorDialogs &dialogs);

private:
    const LevelDocument &m_document;
    std::function<QString()> m_source;
    RecoveryFile m_file;
    QTimer m_timer;
    QTimer m_soon;
};

} // namespace talvo::editor
