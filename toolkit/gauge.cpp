// SPDX-License-Identifier: GPL-3.0-or-later
#include "gauge.h"

#include "colors.h"

#include <QPainter>
#include <algorithm>

namespace talvo {

namespace {

// Whole percent of min..max, rounded down: what the gauge prints and fills.
int gaugePercent(int64_t progress, int64_t min, int64_t max)
{
    // The 64-bit parameters keep the subtraction and the multiplication by 100 from overflowing
    // for any int bounds. Progress 45 in 0..200 gives 4500 / 200 = 22.
    const int64_t range = max - min;
    // An empty range shows 0 and never reaches the division.
    if (range <= 0)
        return 0;
    return int((std::clamp(progress, min, max) - min) * 100 / range);
}

} // namespace

Gauge::Gauge(QWidget *parent) : QWidget(parent)
{
    // paintEvent() covers the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void Gauge::setMinValue(int value)
{
    m_min = value;
    // Pulls the other bound along, because std::clamp needs min <= max.
    m_max = std::max(m_max, m_min);
    setProgress(m_progress);
    // Needed even when the progress stays the same, as setProgress() then returns early: progress
    // 50 drops from 50% to 25% when the maximum goes from 100 to 200.
    update();
}

void Gauge::setMaxValue(int value)
{
    m_max = value;
    m_min = std::min(m_min, m_max);
    setProgress(m_progress);
    update();
}

void Gauge::setProgress(int value)
{
    const int clamped = std::clamp(value, m_min, m_max);
    if (clamped == m_progress)
        return;
    // Must be taken before m_progress changes, or the comparison below would never see a
    // difference.
    const int before = percentDone();
    m_progress = clamped;
    // The bar is drawn by whole percent, so only a new percentage needs a repaint.
    if (percentDone() != before)
        update();
}

int Gauge::percentDone() const
{
    return gaugePercent(m_progress, m_min, m_max);
}

void Gauge::setForeColor(BgrColor color)
{
    if (color == m_foreColor)
        return;
    m_foreColor = color;
    update();
}

void Gauge::setBackColor(BgrColor color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    update();
}

QString Gauge::text() const
{
    return QString::asprintf("%d%%", percentDone());
}

void Gauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect frame = rect();
    const QRect inner = frame.adjusted(1, 1, -1, -1);
    // The black fill shows only as a one-pixel border, since the back colour then covers the inner
    // area.
    p.fillRect(frame, Qt::black);
    p.fillRect(inner, toQColor(m_backColor));
    // Rounds down: 45% of an inner height of 60 fills 27 rows. QRect::bottom() is the last row
    // inside, so the + 1 below makes the bar cover rows 34 to 60.
    const int filled = inner.height() * percentDone() / 100;
    if (filled > 0)
        p.fillRect(QRect(inner.left(), inner.bottom() - filled + 1, inner.width(), filled),
                   toQColor(m_foreColor));
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(inner, Qt::AlignCenter, text());
}

} // namespace talvo
