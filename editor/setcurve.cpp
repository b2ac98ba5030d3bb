// SPDX-License-Identifier: GPL-3.0-or-later
#include "setcurve.h"

#include <algorithm>

namespace talvo::editor {

// Holds the latest playtest figures of each level slot and regroups them by player for the chart.
// note() stores one entry a player in the order of m_players, and result() indexes by that same
// order, so the two must agree. The measured map stays beside the figures for stale() to compare.
void SetCurve::note(int32_t slot, const TileMap &map, const levels::PlaytestResult &result)
{
    if (slot < 0 || slot >= kLevelCount)
        return;
    m_refusals[size_t(slot)] = result.refused;
    Measured measured{map, {}};
    for (const levels::Profile &player : m_players) {
        levels::LevelStats stats;
        stats.level = slot;
        for (const levels::ProfileStats &flown : result.profiles) {
            // Matched by address, not by content: the playtest must have run on the very profiles
            // in m_players.
            if (flown.profile == &player && !flown.levels.empty())
                stats = flown.levels.front();
        }
        // The chart and the findings want the figures, not where each flight was lost.
        stats.losses = {};
        measured.players.push_back(std::move(stats));
    }
    m_levels[size_t(slot)] = std::move(measured);
}

bool SetCurve::stale(int32_t slot, const TileMap &now) const
{
    const std::optional<Measured> &level = m_levels[size_t(slot)];
    // A slot never measured is not stale.
    return level && level->map != now;
}

int32_t SetCurve::measuredCount() const
{
    return int32_t(
        std::count_if(m_levels.begin(), m_levels.end(),
                      [](const std::optional<Measured> &level) { return level.has_value(); }));
}

levels::PlaytestResult SetCurve::result() const
{
    levels::PlaytestResult result;
    for (size_t p = 0; p < m_players.size(); ++p) {
        levels::ProfileStats player{&m_players[p], {}};
        for (const std::optional<Measured> &level : m_levels) {
            // Levels without flights are left out, so a position in player.levels is not a slot
            // number.
            if (level && level->players[p].flights > 0)
                player.levels.push_back(level->players[p]);
        }
        result.profiles.push_back(std::move(player));
    }
    return result;
}

} // namespace talvo::editor
