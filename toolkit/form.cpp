// SPDX-License-Identifier: GPL-3.0-or-later
#include "form.h"

#include "design.h"
#include "window.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>

namespace talvo {

Form::Form(QWidget *parent) : QWidget(parent) {}

void Form::finishDesign()
{
    applyDesign(this);
    makeFixedWindow(this);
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
    FormShow();
}

void Form::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

void Form::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept(); // the window then hides
}

} // namespace talvo
