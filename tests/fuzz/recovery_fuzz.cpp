// SPDX-License-Identifier: GPL-3.0-or-later
// The level editor's recovery file from arbitrary bytes, and back. Whatever a file holds, the
// decoder gives a set of ten levels or nothing; a set it gives is exactly what encoding that set
// writes, and decodes again the same. The other way round, any set the editor can write (its
// source a path, which holds any byte but NUL; ten levels of any bytes) reads back the same.
//
// Input layout for the written set: the bytes up to the first NUL are the source (at most
// 4096), the rest fill the ten levels in order (missing bytes read as 0).
#include "editor/recovery.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace talvo {
namespace {

constexpr size_t kLongestPath = 4096;

size_t g_size = 0; // the input's length, for the report

void check(bool ok, const char *what)
{
    if (ok)
        return;
    std::fprintf(stderr, "broken invariant: %s (input of %zu bytes)\n", what, g_size);
    std::abort();
}

void checkDecoded(std::string_view bytes)
{
    const auto decoded = editor::decodeRecovery(bytes);
    if (!decoded)
        return;
    check(decoded->levels.size() == size_t(kLevelCount), "a recovered set has ten levels");
    const std::string encoded = editor::encodeRecovery(*decoded);
    check(encoded == bytes, "a decoded file is what encoding its set writes");
    check(editor::decodeRecovery(encoded) == decoded, "a re-encoded set decodes the same");
    // The levels are the file's last bytes, record after record.
    const size_t levelBytes = size_t(kLevelCount) * kMapCells;
    for (size_t level = 0; level < decoded->levels.size(); ++level) {
        const std::string_view record =
            bytes.substr(bytes.size() - levelBytes + level * kMapCells, kMapCells);
        check(std::memcmp(decoded->levels[level].data(), record.data(), kMapCells) == 0,
              "a recovered level is its record");
    }
}

void checkWritten(std::string_view bytes)
{
    editor::RecoveredSet set;
    const size_t end = std::min({bytes.find('\0'), bytes.size(), kLongestPath});
    set.source = std::string(bytes.substr(0, end));
    bytes.remove_prefix(end < bytes.size() && bytes[end] == '\0' ? end + 1 : end);
    set.levels.resize(kLevelCount);
    for (TileMap &map : set.levels) {
        const size_t n = std::min(bytes.size(), map.size());
        std::memcpy(map.data(), bytes.data(), n);
        std::fill(map.begin() + long(n), map.end(), uint8_t(0));
        bytes.remove_prefix(n);
    }
    check(editor::decodeRecovery(editor::encodeRecovery(set)) == set,
          "a set the editor writes reads back the same");
}

} // namespace
} // namespace talvo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace talvo;
    g_size = size;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    checkDecoded(bytes);
    checkWritten(bytes);
    return 0;
}
