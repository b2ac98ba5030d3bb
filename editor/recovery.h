// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo::editor {

// What the recovery file keeps of unsaved edits: where the set came from (empty for a new one)
// and every level as it was.
struct RecoveredSet
{
    std::string source;
    std::vector<TileMap> levels;

    friend bool operator==(const RecoveredSet &, const RecoveredSet &) = default;
};

// A first line that says what the file is, the source and a line break, then the level records
// as a level file holds them.
std::string encodeRecovery(const RecoveredSet &set);
// None for anything else. A file cut short is none too, unless its source holds line breaks of
// its own: the source ends at the line break before the last 4370 bytes.
std::optional<RecoveredSet> decodeRecovery(std::string_view bytes);

} // namespace talvo::editor
