// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/game.h"
#include "taperecorder.h"
#include "toolkit/dialogs.h"
#include "toolkit/exitrequest.h"
#include "ui/briefingscreen.h"
#include "ui/flightscreen.h"

#include <QApplication>
#include <memory>

namespace talvo {

// The QApplication as the game runs it: what the platform reads while it starts is set before
// it exists, and the title, the icon and the quit rule right after.
class GameApplication : public QApplication
{
public:
    GameApplication(int &argc, char **argv);

private:
    static int &beforeStart(int &argc);
};

// The program block: the game, the message boxes and both screens, the briefing screen first
// (the main window), and the links between them: each screen shows the game and passes the
// player's input to it; a screen that is done says so, and the other one takes over here. The
// game, the probe and the tests all build it here, so they run the same program.
class Program
{
public:
    // With the real message boxes.
    Program();
    // With boxes someone else answers.
    explicit Program(Dialogs &dialogs);
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    ~Program();

    // The briefing screen appears, as when the message loop starts.
    void start();
    // From now on every flight is written as a tape into `directory` (see TapeRecorder).
    void recordInto(const QString &directory, TapeRecorder::Report report);
    const TapeRecorder *recorder() const { return m_recorder.get(); }

    const Game &game() const { return m_game; }
    // Picks a game up at the record given, as if it had been played there: tests set up a later
    // point of a game this way.
    void resumeGame(const CampaignRecord &record) { m_game = Game(record); }
    ExitRequest &exitRequest() { return m_exitRequest; }
    BriefingScreen &briefingScreen() { return m_briefingScreen; }
    FlightScreen &flightScreen() { return m_flightScreen; }

private:
    Program(std::unique_ptr<MessageBoxes> ownBoxes, Dialogs *dialogs);
    // The new window first, then the old one hidden: one of them is always on screen.
    static void swap(Form &from, Form &to);

    std::unique_ptr<MessageBoxes> m_ownBoxes;
    ExitRequest m_exitRequest;
    Dialogs &m_dialogs;
    Game m_game;
    BriefingScreen m_briefingScreen;
    FlightScreen m_flightScreen;
    std::unique_ptr<TapeRecorder> m_recorder;
};

} // namespace talvo
