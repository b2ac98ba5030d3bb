// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include <QMessageBox>

namespace talvo {

namespace {

// Builds and runs each message box. The public methods choose only the icon, caption, text and
// buttons, then wait here in exec() until the player answers, while a nested event loop keeps
// delivering events. The result is the standard button that was pressed, which only confirm()
// looks at.
int runBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // Keeps Qt from guessing that a text containing tags is rich text and hiding them.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

void MessageBoxes::showMessage(QWidget *parent, const QString &text)
{
    runBox(parent, QMessageBox::NoIcon, m_title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxes::information(QWidget *parent, const QString &text)
{
    runBox(parent, QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok,
           QMessageBox::Ok);
}

bool MessageBoxes::confirm(QWidget *parent, const QString &text)
{
    // Yes is the default button, so Enter confirms; any other result counts as a refusal.
    return runBox(parent, QMessageBox::Question, QStringLiteral("Confirm"), text,
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

void MessageBoxes::ioError(QWidget *parent, const QString &message)
{
    // The full stop is added here, so callers pass the message without one.
    runBox(parent, QMessageBox::Critical, m_title, message + u'.', QMessageBox::Ok,
           QMessageBox::Ok);
}

} // namespace talvo
