// SPDX-License-Identifier: GPL-3.0-or-later
#include "game.h"

#include "bots.h"
#include "levelparams.h"

namespace talvo {

// Ties a campaign record and a flight into one running game. A level start derives the flight's
// parameters from the record, puts the map in place, and only then sets the start, the goal and
// the bots. Each tick feeds its outcome back into the record, which the next level start reads.
ContinueResult Game::continueWith(Upgrade checked, Upgrade *applied)
{
    return campaignContinue(m_record, checked, applied);
}

void Game::restart()
{
    campaignRestart(m_record);
}

void Game::prepareLevel()
{
    applyLevelParameters(m_flight, m_record.level, m_record.grades());
}

LevelReadResult Game::startLevel(const std::string &levelFile, uint64_t seed)
{
    prepareLevel();
    const LevelReadResult read = readLevel(levelFile.c_str(), m_flight.level, m_flight.map);
    if (read.kind == LevelReadResult::Kind::Loaded)
        launch(seed);
    return read;
}

void Game::launch(uint64_t seed)
{
    findStartAndGoal(m_flight);
    placeBots(m_flight, seed);
    m_flight.frame = VesselFrame::Normal;
}

void Game::startLevelOnMap(const TileMap &map, uint64_t seed, Bots bots)
{
    prepareLevel();
    // Has to follow prepareLevel, which sets lastBot from the level and would undo this, and
    // precede launch, which places the bots.
    if (bots == Bots::None)
        m_flight.lastBot = -1;
    m_flight.map = map;
    launch(seed);
}

Game Game::withoutBots(const TileMap &map, int32_t level, int32_t fuelGrade)
{
    Game game(CampaignRecord{level, kSensorGradeStart, fuelGrade, kSupplyGradeStart, true});
    game.startLevelOnMap(map, 0, Bots::None);
    return game;
}

void Game::abandonLevel()
{
    m_record.upgradeDue = false;
}

TickResult Game::tick()
{
    const TickResult result = flightTick(m_flight);
    concludeLevel(m_record, result.outcome);
    return result;
}

} // namespace talvo
