// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/game.h"
#include "toolkit/dialogs.h"
#include "toolkit/exitrequest.h"
#include "ui/flightscreen.h"

#include <QString>
#include <memory>

namespace talvo {

// A tape played back in the real flight screen at the game's speed, on a game of its own made
// from the tape: no campaign is read or changed. The player only watches: the arrows do nothing,
// Space pauses and the full stop steps, and Escape stops it. It ends in the box the flight ended
// in, or, for a flight that ended without one (Escape, or the window closed), where the tape ends.
class TapeWatch
{
public:
    // With the real message boxes.
    TapeWatch();
    // With boxes someone else answers.
    explicit TapeWatch(Dialogs &dialogs);
    TapeWatch(const TapeWatch &) = delete;
    TapeWatch &operator=(const TapeWatch &) = delete;
    ~TapeWatch();

    // Reads the tape and flies it through the rules before anything is shown. A file that is no
    // tape, or a tape whose flight does not reach its recorded ending, is refused in a box that
    // names the file and the reason; false then.
    bool load(const QString &path);
    // The flight screen appears and plays the tape loaded.
    void start();

    const Game &game() const { return m_game; }
    ExitRequest &exitRequest() { return m_exitRequest; }
    FlightScreen &flightScreen() { return m_flightScreen; }

private:
    TapeWatch(std::unique_ptr<MessageBoxes> ownBoxes, Dialogs *dialogs);
    void refuse(const QString &path, const std::string &reason);

    std::unique_ptr<MessageBoxes> m_ownBoxes;
    ExitRequest m_exitRequest;
    Dialogs &m_dialogs;
    Game m_game;
    FlightScreen m_flightScreen;
};

} // namespace talvo
