// SPDX-License-Identifier: GPL-3.0-or-later
#include "form.h"

#include "design.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QScreen>
#include <QShowEvent>

namespace talvo {

namespace {

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace

Form::Form(QWidget *parent) : QWidget(parent) {}

void Form::finishDesign()
{
    applyDesign(this);
    // A title bar with the system menu, minimise and close, but no maximise button; the size
    // is the designed one and stays.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_shownBefore) {
        centreOnScreen(this);
        m_shownBefore = true;
    }
    raise();
    activateWindow();
    showing();
}

void Form::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        hiding();
}

void Form::closeEvent(QCloseEvent *event)
{
    closing();
    event->accept(); // the window then hides
}

} // namespace talvo
