// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/geometry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace talvo::editor {

// What the proof found for a level in a slot.
struct Verdict
{
    std::optional<std::string> failure; // the check's first problem
    std::optional<bool> oracleWon;      // once its playtest ran to the end
};

// What is known of each level the designer has had on screen, by its slot and its tiles, so that
// undoing back to a level brings its verdict back without proving it again: the check's first
// problem, whether the oracle won, whether a test flight was won.
class LevelVerdicts
{
public:
    void clear();

    // None until the level in that slot has been checked.
    const Verdict *find(int32_t slot, const TileMap &map) const;
    void noteCheck(int32_t slot, const TileMap &map, std::optional<std::string> failure);
    void noteOracle(int32_t slot, const TileMap &map, bool won);

    void noteFlown(int32_t slot, const TileMap &map);
    bool flown(int32_t slot, const TileMap &map) const;

private:
    using Key = std::pair<int32_t, TileMap>;
    std::map<Key, Verdict> m_verdicts;
    std::set<Key> m_flown;
};

} // namespace talvo::editor
