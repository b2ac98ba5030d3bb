// SPDX-License-Identifier: GPL-3.0-or-later
#include "testflight.h"

#include "ui/flightscreen.h"
#include "ui/flighttaping.h"

#include <random>

namespace talvo::editor {

// Lets the designer fly one level at a time. start() puts a fresh Game and the map on a screen
// built at the first flight and reused after; end() hides it and reports the outcome. m_flying
// marks the time between the two, and the last tape stays until another is delivered.
TestFlight::TestFlight(Dialogs &dialogs) : m_dialogs(dialogs) {}

TestFlight::~TestFlight() = default;

void TestFlight::createScreen()
{
    m_screen = std::make_unique<FlightScreen>(m_game, m_dialogs);
    connect(m_screen.get(), &FlightScreen::levelEnded, this,
            [this](Outcome outcome) { end(outcome); });
    connect(m_screen.get(), &FlightScreen::exitRequested, this, [this] { end(std::nullopt); });
    connect(m_screen.get(), &FlightScreen::levelAbandoned, this, [this] { end(std::nullopt); });
    m_taping = std::make_unique<FlightTaping>(m_game, *m_screen);
    connect(m_taping.get(), &FlightTaping::taped, this,
            [this](const Tape &tape) { m_tape = tape; });
    // Bots as unforeseeable as in the game.
    m_screen->setSeedSource(
        [] { return (uint64_t(std::random_device()()) << 32) ^ std::random_device()(); });
}

void TestFlight::start(const TileMap &map, const CampaignRecord &record)
{
    // A start during a flight is ignored: its map and record are dropped.
    if (m_flying)
        return;
    if (!m_screen)
        createScreen();
    m_game = Game(record);
    m_screen->setLevelMap(map);
    m_flying = true;
    m_screen->show();
}

void TestFlight::end(std::optional<Outcome> outcome)
{
    // Three signals lead here; only the first to arrive ends the flight, so ended() is emitted
    // once for it.
    if (!m_flying)
        return;
    // Cleared before the signal goes out, so a directly connected listener can already start the
    // next flight.
    m_flying = false;
    m_screen->hide();
    emit ended(outcome);
}

} // namespace talvo::editor
