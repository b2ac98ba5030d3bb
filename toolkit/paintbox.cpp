// SPDX-License-Identifier: GPL-3.0-or-later
#include "paintbox.h"

#include <QPaintEvent>
#include <QPainter>

namespace talvo {

PaintBox::PaintBox(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Every pixel is painted here (the band from the frame, the rest in the window colour), so
    // an update never has to repaint the form underneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::setSource(const QImage *image, QRect band)
{
    m_source = image;
    m_band = band;
}

void PaintBox::present(QRect changed)
{
    m_hasFrame = m_source != nullptr;
    update(changed.isNull() ? m_band : changed.intersected(m_band));
}

void PaintBox::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRegion exposed = event->region();
    const QRegion outside = exposed.subtracted(m_hasFrame ? QRegion(m_band) : QRegion());
    for (const QRect &r : outside)
        p.fillRect(r, palette().color(QPalette::Window));
    if (!m_hasFrame)
        return;
    // Scaled on high-density screens pixel for pixel, never smoothed.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect &r : exposed.intersected(m_band))
        p.drawImage(r, *m_source, r);
}

} // namespace talvo
