// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery.h"

#include <algorithm>

namespace talvo::editor {

namespace {

constexpr std::string_view kHeader = "talvo-editor recovery 1\n";

} // namespace

std::string encodeRecovery(const RecoveredSet &set)
{
    std::string bytes(kHeader);
    bytes += set.source;
    bytes += '\n';
    for (const TileMap &map : set.levels)
        bytes.append(map.begin(), map.end());
    return bytes;
}

std::optional<RecoveredSet> decodeRecovery(std::string_view bytes)
{
    // The levels are the last bytes, and the line break before them ends the source, which may
    // hold line breaks of its own: a path can.
    constexpr size_t kLevelBytes = size_t(kMapCells) * kLevelCount;
    if (!bytes.starts_with(kHeader) || bytes.size() < kHeader.size() + 1 + kLevelBytes)
        return std::nullopt;
    const size_t end = bytes.size() - kLevelBytes - 1;
    if (bytes[end] != '\n')
        return std::nullopt;
    RecoveredSet set;
    set.source = std::string(bytes.substr(kHeader.size(), end - kHeader.size()));
    bytes.remove_prefix(end + 1);
    set.levels.resize(kLevelCount);
    for (size_t level = 0; level < set.levels.size(); ++level)
        std::copy_n(bytes.begin() + ptrdiff_t(level * kMapCells), kMapCells,
                    set.levels[level].begin());
    return set;
}

} // namespace talvo::editor
