// SPDX-License-Identifier: GPL-3.0-or-later
#include "losswatch.h"

#include "ui/flightscreen.h"
#include "ui/gamedisplay.h"

namespace talvo::editor {

// Replays a tape in a flight screen that is created at the first start and reused afterwards.
// Signals from the screen drive the rest: some rebuild the window title, and the three ways a
// flight can finish all lead to end, which hides the screen and emits ended.
LossWatch::LossWatch(Dialogs &dialogs) : m_dialogs(dialogs) {}

// Defined here, where FlightScreen is a complete type, as the unique_ptr needs to delete it.
LossWatch::~LossWatch() = default;

void LossWatch::createScreen()
{
    m_screen = std::make_unique<FlightScreen>(m_game, m_dialogs);
    connect(m_screen.get(), &FlightScreen::levelEnded, this, &LossWatch::end);
    connect(m_screen.get(), &FlightScreen::exitRequested, this, &LossWatch::end);
    connect(m_screen.get(), &FlightScreen::levelAbandoned, this, &LossWatch::end);
    connect(m_screen.get(), &FlightScreen::flightStarted, this, &LossWatch::showTitle);
    connect(m_screen.get(), &FlightScreen::playbackPausedChanged, this, &LossWatch::showTitle);
    connect(m_screen.get(), &FlightScreen::keyLanded, this, [this](KeyPress press) {
        const std::string_view key = tapeKeyName(press.keyCode).value_or("?");
        // Ticks become seconds with two decimals: 3600 ms reads "3.60 s".
        m_lastPress = QStringLiteral("%1 at %2 s")
                          .arg(QString::fromUtf8(key.data(), qsizetype(key.size())))
                          .arg(press.tick * kTickMs / 1000.0, 0, 'f', 2);
        showTitle();
    });
}

void LossWatch::start(const Tape &tape, const QString &who)
{
    // A second start during a replay is ignored, not queued.
    if (m_watching)
        return;
    if (!m_screen)
        createScreen();
    // Set before playTape, so that a title built once the flight starts names this flight and no
    // press from the last one.
    m_who = who;
    m_lastPress.clear();
    m_screen->playTape(tape);
    m_watching = true;
    m_screen->show();
}

// "Talvo - level 7 - casual, flight 17 - up at 3.60 s - paused (Space goes on, . steps)".
void LossWatch::showTitle()
{
    QString title = levelCaption(m_game.flight().level) + QStringLiteral(" - ") + m_who;
    if (!m_lastPress.isEmpty())
        title += QStringLiteral(" - ") + m_lastPress;
    title += m_screen->playbackPaused() ? QStringLiteral(" - paused (Space goes on, . steps)")
                                        : QStringLiteral(" - Space pauses");
    m_screen->setWindowTitle(title);
}

void LossWatch::end()
{
    // More than one finishing signal may arrive for a flight; the flag lets ended go out once per
    // start.
    if (!m_watching)
        return;
    m_watching = false;
    m_screen->hide();
    emit ended();
}

} // namespace talvo::editor
