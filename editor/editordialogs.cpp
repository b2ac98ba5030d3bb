// SPDX-License-Identifier: GPL-3.0-or-later
#include "editordialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace talvo::editor {

// Puts the editor's questions to the person through Qt's modal message box and file dialogs, each
// of which blocks until it is answered. Callers get back a choice about unsaved edits or a path,
// and being virtual the questions can be answered without a screen.
EditorDialogs::Unsaved EditorDialogs::askToSave(QWidget *parent, const QString &name)
{
    const auto answer = QMessageBox::warning(
        parent, QStringLiteral("Unsaved changes"),
        QStringLiteral("%1 has changes that are not saved. Save them?").arg(name),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return Unsaved::Save;
    // Whatever is neither Save nor Discard counts as Cancel, so closing the box with Escape loses
    // no edits.
    return answer == QMessageBox::Discard ? Unsaved::Discard : Unsaved::Cancel;
}

QString EditorDialogs::openFileName(QWidget *parent, const QString &caption,
                                    const QString &directory, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString EditorDialogs::saveFileName(QWidget *parent, const QString &caption,
                                    const QString &proposed, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

} // namespace talvo::editor
