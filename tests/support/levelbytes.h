// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Level files made to order: the records of some maps, cut short or stretched.
#include "model/geometry.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace talvo::test {

// The bytes of a level file holding `levels` in order; when `size` is given, cut to it or
// stretched with `fill`.
inline std::vector<unsigned char> levelFileBytes(const std::vector<TileMap> &levels,
                                                 std::optional<size_t> size = std::nullopt,
                                                 unsigned char fill = 15)
{
    std::vector<unsigned char> bytes;
    for (const TileMap &map : levels)
        bytes.insert(bytes.end(), map.begin(), map.end());
    if (size)
        bytes.resize(*size, fill);
    return bytes;
}

// A level set of one map in every slot.
inline std::vector<TileMap> tenOf(const TileMap &map)
{
    return std::vector<TileMap>(size_t(kLevelCount), map);
}

} // namespace talvo::test
