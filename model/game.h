// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "campaign.h"
#include "flight.h"
#include "levelfile.h"
#include "thrust.h"

#include <cstdint>
#include <string>

namespace talvo {

// One game: the campaign record and the flight, and everything a game does to them. The screens,
// the tools and the tests all play through it, so they all run the sequence the game runs; nothing
// else writes its state.
class Game
{
public:
    // A game as the program starts: level 0, no upgrades, none due.
    Game() = default;
    // A game already under way, say at a later level with some upgrades taken.
    explicit Game(const CampaignRecord &record) : m_record(record) {}
    // A game resumed at a moment of a flight, for replays and tests that set a moment up.
    Game(const CampaignRecord &record, const Flight &flight) : m_record(record), m_flight(flight) {}

    const CampaignRecord &record() const { return m_record; }
    const Flight &flight() const { return m_flight; }

    // The briefing screen's Continue: applies `checked` when an upgrade is due. `applied` tells
    // which upgrade took effect.
    ContinueResult continueWith(Upgrade checked, Upgrade *applied = nullptr);
    // Back to level 0 without upgrades.
    void restart();

    // A level start comes in three steps: the parameters of the recorded level and grades, the
    // level's map, then the start and goal points and the bots from `seed` (the game passes the
    // clock; a seed reproduces the bots).
    void prepareLevel();
    // Reads the level's map from a level file; launch only when it is Loaded.
    LevelReadResult loadLevelMap(const std::string &levelFile);
    void useLevelMap(const TileMap &map) { m_flight.map = map; }
    void launch(uint64_t seed);
    // All three, with the map given in memory instead of read from a level file. The level tools
    // also fly a level with no live bots, to see the way itself.
    enum class Bots { Live, None };
    void startLevelOnMap(const TileMap &map, uint64_t seed, Bots bots = Bots::Live);
    // The level file could not be read: the game goes back to the briefing with nothing offered.
    void abandonLevel();

    // An arrow key: false when the tank is empty and nothing changed.
    bool push(Direction direction) { return applyPush(m_flight, direction); }
    // Escape ends the game only while fuel remains.
    bool quitAllowed() const { return talvo::quitAllowed(m_flight); }
    // One tick of the flight. When it ends the level, the record moves on at once (see
    // concludeLevel); the flight keeps the level it flew.
    TickResult tick();

private:
    CampaignRecord m_record;
    Flight m_flight;
};

} // namespace talvo
