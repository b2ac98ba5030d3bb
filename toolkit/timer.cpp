// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer.h"

#include <QTimerEvent>

namespace talvo {

// Emits timeout() from a QBasicTimer that runs only while the timer is enabled and not manual;
// setEnabled() and setManual() both start or stop it to keep that so.
Timer::Timer(int intervalMs, QObject *parent) : QObject(parent), m_interval(intervalMs) {}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled && !m_manual)
        m_timer.start(m_interval, Qt::PreciseTimer, this);
    else
        m_timer.stop();
}

void Timer::setManual(bool manual)
{
    m_manual = manual;
    if (manual)
        m_timer.stop();
    else if (m_enabled)
        m_timer.start(m_interval, Qt::PreciseTimer, this);
}

bool Timer::fire()
{
    if (!m_enabled)
        return false;
    emit timeout();
    return true;
}

void Timer::timerEvent(QTimerEvent *event)
{
    // Ticks of any other timer started on this object arrive here too, so they go on to QObject.
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    emit timeout();
}

} // namespace talvo
