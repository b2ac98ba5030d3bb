// SPDX-License-Identifier: GPL-3.0-or-later
#include "tapewatch.h"

#include "model/tapefile.h"
#include "model/tapereplay.h"
#include "ui/gamedisplay.h"

namespace talvo {

// Plays one tape in a flight screen, with its own game and exit request. load() must succeed
// before start(): it reads the file, flies the whole tape once without a screen, and only then
// hands it over. The exit request is made both when the player leaves and when the flight ends.
TapeWatch::TapeWatch() : TapeWatch(std::make_unique<MessageBoxes>(kGameTitle), nullptr) {}

TapeWatch::TapeWatch(Dialogs &dialogs) : TapeWatch(nullptr, &dialogs) {}

// One of the two arguments is null. The reference may bind to the boxes owned here, so m_ownBoxes
// has to stay declared before m_dialogs.
TapeWatch::TapeWatch(std::unique_ptr<MessageBoxes> ownBoxes, Dialogs *dialogs)
    : m_ownBoxes(std::move(ownBoxes)), m_dialogs(dialogs ? *dialogs : *m_ownBoxes),
      m_flightScreen(m_game, m_dialogs)
{
    auto exit = [this] {
        m_exitRequest.request();
    };
    QObject::connect(&m_flightScreen, &FlightScreen::exitRequested, exit);
    QObject::connect(&m_flightScreen, &FlightScreen::levelEnded, exit);
    // The caption says when the flight is paused, and how to go on.
    QObject::connect(&m_flightScreen, &FlightScreen::playbackPausedChanged, [this](bool paused) {
        const QString caption = levelCaption(m_game.flight().level);
        m_flightScreen.setWindowTitle(
            paused ? caption + QStringLiteral(" - paused (Space goes on, . steps)") : caption);
    });
}

TapeWatch::~TapeWatch() = default;

bool TapeWatch::load(const QString &path)
{
    const TapeReading reading = readTapeFile(path.toStdString());
    if (!reading.error.empty()) {
        refuse(path, reading.error);
        return false;
    }
    const Tape &tape = reading.tape;
    const TapeReplay replay = replayTape(tape);
    if (!replay.mismatch.empty()) {
        refuse(path, "its flight does not reach its ending: " + replay.mismatch);
        return false;
    }
    m_flightScreen.playTape(tape);
    return true;
}

void TapeWatch::start()
{
    m_flightScreen.show();
}

void TapeWatch::refuse(const QString &path, const std::string &reason)
{
    // The box has no parent window, as the flight screen isn't shown until start().
    m_dialogs.showMessage(
        nullptr,
        QStringLiteral("Cannot watch the tape %1: %2.").arg(path, QString::fromStdString(reason)));
}

} // namespace talvo
