// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "levelanalysis/playtest.h"
#include "model/geometry.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace talvo::editor {

// The whole set's difficulty curve as far as it was measured: each level's figures with the map
// they were measured on, so that a level edited since shows as stale.
class SetCurve
{
public:
    // `players` outlives the curve; the figures' profiles point into it.
    explicit SetCurve(const std::vector<levels::Profile> &players) : m_players(players) {}

    void clear()
    {
        m_levels = {};
        m_refusals = {};
    }
    // A level's playtest ended: its figures replace the slot's.
    void note(int32_t slot, const TileMap &map, const levels::PlaytestResult &result);
    bool measured(int32_t slot) const { return m_levels[size_t(slot)].has_value(); }
    // Whether the slot was measured on another map than `now`.
    bool stale(int32_t slot, const TileMap &now) const;
    // Every measured level, by player in the table's order and then by level.
    levels::PlaytestResult result() const;
    // Why a level was not flown (no whole start pad or goal pad), in the check's words; empty
    // for a level that was flown or not reached yet.
    const std::vector<std::string> &refusal(int32_t slot) const { return m_refusals[size_t(slot)]; }
    int32_t measuredCount() const;

private:
    struct Measured
    {
        TileMap map;
        std::vector<levels::LevelStats> players; // one a player, in the table's order
    };

    const std::vector<levels::Profile> &m_players;
    std::array<std::optional<Measured>, kLevelCount> m_levels{};
    std::array<std::vector<std::string>, kLevelCount> m_refusals{};
};

} // namespace talvo::editor
