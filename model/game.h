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

    // Starts the recorded level in one call: the parameters of its level and grades, its map
    // from the level file, then the start and goal points and the bots from `seed` (the game
    // passes the clock; a seed reproduces the bots). Unless the map is Loaded the flight is not
    // launched: it has its level's parameters and no map to fly.
    LevelReadResult startLevel(const std::string &levelFile, uint64_t seed);
    // The same with the map given in memory (a level editor's). The level tools also fly a
    // level with no live bots, to see the way itself.
    enum class Bots { Live, None };
    void startLevelOnMap(const TileMap &map, uint64_t seed, Bots bots = Bots::Live);
    // A level as it starts without its bots, at the starting grades but the fuel grade given:
    // what the level tools search, replay and draw to see the way itself.
    static Game withoutBots(const TileMap &map, int32_t level, int32_t fuelGrade);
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
    void prepareLevel();
    void launch(uint64_t seed);

    CampaignRecord m_record;
    Flight m_flight;
};

} // namespace talvo
