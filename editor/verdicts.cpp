// SPDX-License-Identifier: GPL-3.0-or-later
#include "verdicts.h"

namespace talvo::editor {

// Remembers results under slot and whole tile map together, so one changed tile makes another key
// and the earlier level's entry stays until clear(). Flown levels are kept in a set apart from the
// verdicts.
void LevelVerdicts::clear()
{
    m_verdicts.clear();
    m_flown.clear();
}

const Verdict *LevelVerdicts::find(int32_t slot, const TileMap &map) const
{
    const auto found = m_verdicts.find({slot, map});
    // Points into the map: noting other levels leaves it valid, clear() does not.
    return found == m_verdicts.end() ? nullptr : &found->second;
}

void LevelVerdicts::noteCheck(int32_t slot, const TileMap &map, std::optional<std::string> failure)
{
    m_verdicts[{slot, map}].failure = std::move(failure);
}

void LevelVerdicts::noteOracle(int32_t slot, const TileMap &map, bool won)
{
    m_verdicts[{slot, map}].oracleWon = won;
}

void LevelVerdicts::noteFlown(int32_t slot, const TileMap &map)
{
    m_flown.insert({slot, map});
}

bool LevelVerdicts::flown(int32_t slot, const TileMap &map) const
{
    return m_flown.contains({slot, map});
}

} // namespace talvo::editor
