// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QObject>

namespace talvo {

// A timer that is either enabled or not, like the designed one: enabling an enabled timer does
// not restart its interval. Precise, so the ticks keep their 30 ms.
class Timer : public QObject
{
    Q_OBJECT

public:
    explicit Timer(int intervalMs, QObject *parent = nullptr);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // For tests: the clock stays out, and fire() delivers a tick while the timer is enabled.
    void setManual(bool manual);
    bool fire();

signals:
    void timeout();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
    int m_interval;
    bool m_enabled = false;
    bool m_manual = false;
};

} // namespace talvo
