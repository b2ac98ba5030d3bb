// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/replay.h"
#include "model/tape.h"

#include <QObject>
#include <vector>

namespace talvo {

class FlightScreen;
class Game;

// The tape of each flight a flight screen flies, made as the flight stops from the seed it
// started with and the presses the screen reports landing; the tape itself is made by recordTape,
// as every program makes one.
class FlightTaping : public QObject
{
    Q_OBJECT

public:
    FlightTaping(const Game &game, FlightScreen &screen);

signals:
    // A flight stopped, at its ending, at Escape or unfinished.
    void taped(const talvo::Tape &tape);

private:
    void begin(uint64_t seed);
    void land(const KeyPress &press);
    void finish(const FlightRun &run);

    const Game &m_game;
    uint64_t m_seed = 0;
    std::vector<KeyPress> m_presses;
};

} // namespace talvo
