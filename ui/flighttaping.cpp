// SPDX-License-Identifier: GPL-3.0-or-later
#include "flighttaping.h"

#include "flightscreen.h"
#include "model/game.h"
#include "model/tapereplay.h"

namespace talvo {

// Collects one flight at a time from the screen's signals: a start stores the seed and drops the
// old presses, each landed key is appended, and the stop turns them, with the game's state at that
// moment, into a tape.
FlightTaping::FlightTaping(const Game &game, FlightScreen &screen) : m_game(game)
{
    connect(&screen, &FlightScreen::flightStarted, this, &FlightTaping::begin);
    connect(&screen, &FlightScreen::keyLanded, this, &FlightTaping::land);
    connect(&screen, &FlightScreen::flightStopped, this, &FlightTaping::finish);
}

void FlightTaping::begin(uint64_t seed)
{
    m_seed = seed;
    m_presses.clear();
}

void FlightTaping::land(const KeyPress &press)
{
    m_presses.push_back(press);
}

void FlightTaping::finish(const FlightRun &run)
{
    emit taped(recordTape(m_game, m_seed, m_presses, run));
}

} // namespace talvo
