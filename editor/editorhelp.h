// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class QAction;

namespace talvo::editor {

// The Help menu's texts: a short how-to, the keyboard shortcuts of the window's actions, and
// what the program is.
QString howToText();
QString shortcutsText(const QList<QAction *> &actions);
QString aboutText();

} // namespace talvo::editor
