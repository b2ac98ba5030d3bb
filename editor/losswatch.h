// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/game.h"
#include "model/tape.h"

#include <QObject>
#include <QString>
#include <memory>

namespace talvo {
class Dialogs;
class FlightScreen;
} // namespace talvo

namespace talvo::editor {

// A flight from a tape, a simulated player's lost one, played again in the game's own flight
// screen: its presses land as they landed, Space pauses, the full stop steps a tick while paused,
// Escape stops. The window's title says whose flight it is, the last press landed, and whether it
// is paused.
class LossWatch : public QObject
{
    Q_OBJECT

public:
    explicit LossWatch(Dialogs &dialogs);
    ~LossWatch() override;

    // Shows the flight screen playing `tape`; `who` names the flight in the title ("casual,
    // flight 17").
    void start(const Tape &tape, const QString &who);
    bool watching() const { return m_watching; }
    FlightScreen *screen() const { return m_screen.get(); }

signals:
    // The screen has gone: the flight's box was answered, or the watching was stopped.
    void ended();

private:
    void createScreen();
    void showTitle();
    void end();

    Dialogs &m_dialogs;
    Game m_game;
    std::unique_ptr<FlightScreen> m_screen;
    bool m_watching = false;
    QString m_who;
    QString m_lastPress;
};

} // namespace talvo::editor
