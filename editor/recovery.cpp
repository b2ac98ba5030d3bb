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
    if (!bytes.starts_with(kHeader))
        return std::nullopt;
    bytes.remove_prefix(kHeader.size());
    const size_t end = bytes.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    RecoveredSet set;
    set.source = std::string(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
    if (bytes.size() != size_t(kMapCells) * kLevelCount)
        return std::nullopt;
    set.levels.resize(kLevelCount);
    for (size_t level = 0; level < set.levels.size(); ++level)
        std::copy_n(bytes.begin() + ptrdiff_t(level * kMapCells), kMapCells,
                    set.levels[level].begin());
    return set;
}

} // namespace talvo::editor
