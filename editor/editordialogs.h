// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/dialogs.h"
#include "ui/gamedisplay.h"

#include <QString>

namespace talvo::editor {

// The game's message boxes, and the few questions only the editor asks; tests answer them all.
class EditorDialogs : public MessageBoxes
{
public:
    enum class Unsaved { Save, Discard, Cancel };

    EditorDialogs() : MessageBoxes(kGameTitle) {}

    // Unsaved edits and the window closing (or another set coming in).
    virtual Unsaved askToSave(QWidget *parent, const QString &name);
    // Empty when the person cancels.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter);
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                                 const QString &filter);
};

} // namespace talvo::editor
