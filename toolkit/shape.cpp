// SPDX-License-Identifier: GPL-3.0-or-later
#include "shape.h"

#include "colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace talvo {

// Draws a bordered rectangle or circle and turns mouse presses into a signal. The setters only
// store a value and schedule a repaint; paintEvent() then works out the geometry from the current
// size, so nothing needs recomputing on a resize.
Shape::Shape(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Shape::setCircle(bool circle)
{
    m_circle = circle;
    update();
}

void Shape::setBrushColor(BgrColor color)
{
    if (color == m_brushColor)
        return;
    m_brushColor = color;
    update();
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(toQColor(m_brushColor));
    if (m_circle) {
        // The largest centred square that fits: a 30 by 20 widget gives d = 20 at x = 5, y = 0.
        const int d = std::min(width(), height());
        const QRect square((width() - d) / 2, (height() - d) / 2, d, d);
        p.setRenderHint(QPainter::Antialiasing, false);
        // The one-pixel pen draws on the far edges as well, so without the -1 the right and bottom
        // of the outline would be cut off.
        p.drawEllipse(square.adjusted(0, 0, -1, -1));
    } else {
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void Shape::mousePressEvent(QMouseEvent *event)
{
    // The base handler is not called, since it would ignore the event and pass the press on to the
    // parent.
    emit mouseDown(event->button());
}

} // namespace talvo
