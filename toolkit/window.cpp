// SPDX-License-Identifier: GPL-3.0-or-later
#include "window.h"

#include <QScreen>
#include <QWidget>

namespace talvo {

// Fixes a form's title bar and size, and centres a window within the part of its screen left free
// by panels.
void makeFixedWindow(QWidget *form)
{
    // Changing the flags hides a widget already on show, so call this before showing the form.
    form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint);
    form->setFixedSize(form->size());
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // move() places the frame's corner, so the frame is what gets centred, title bar included.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace talvo
