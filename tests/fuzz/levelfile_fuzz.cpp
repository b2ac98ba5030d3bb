// SPDX-License-Identifier: GPL-3.0-or-later
// The level reader over arbitrary file contents and lengths: the bytes become the level file, and
// every level number is read from it. Whatever the file holds, a read either loads exactly the
// level's record or fails with "Read beyond end of file" after storing the bytes that were there,
// and leaves every other cell alone.
#include "model/levelfile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace talvo {
namespace {

[[noreturn]] void broken(const char *what, int32_t level, size_t size)
{
    std::fprintf(stderr, "broken invariant: %s (level %d, file of %zu bytes)\n", what, level, size);
    std::abort();
}

// One scratch file per process, rewritten for every input.
class ScratchFile
{
public:
    ScratchFile()
    {
        m_path = (std::filesystem::temp_directory_path() / "talvo-fuzz-XXXXXX").string();
        m_fd = ::mkstemp(m_path.data());
        if (m_fd < 0) {
            std::perror("mkstemp");
            std::abort();
        }
    }
    ~ScratchFile()
    {
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }

    void write(const uint8_t *data, size_t size)
    {
        if (::ftruncate(m_fd, 0) != 0 ||
            (size > 0 && ::pwrite(m_fd, data, size, 0) != ssize_t(size))) {
            std::perror("scratch file");
            std::abort();
        }
    }
    const char *path() const { return m_path.c_str(); }

private:
    std::string m_path;
    int m_fd = -1;
};

// A map whose every cell differs from its neighbours, so a byte stored in the wrong cell shows.
TileMap sentinelMap()
{
    TileMap map;
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = uint8_t(i * 37 + 11);
    return map;
}

void checkLevel(const char *path, const uint8_t *data, size_t size, int32_t level)
{
    const TileMap before = sentinelMap();
    TileMap map = before;
    const LevelReadResult result = readLevel(path, level, map);

    if (result.kind == LevelReadResult::Kind::Missing)
        broken("an existing file read as missing", level, size);
    if (level < 0) {
        if (result.kind != LevelReadResult::Kind::IoError || map != before)
            broken("a negative level was not refused untouched", level, size);
        return;
    }
    const uint64_t start = uint64_t(level) * uint64_t(kMapCells);
    const size_t present = start < size ? size_t(std::min<uint64_t>(size - start, kMapCells)) : 0;
    if (present > 0 && std::memcmp(map.data(), data + start, present) != 0)
        broken("the record's bytes are not in their cells", level, size);
    if (present == size_t(kMapCells)) {
        if (result.kind != LevelReadResult::Kind::Loaded || result.code != 0)
            broken("a whole record did not load", level, size);
        return;
    }
    if (result.kind != LevelReadResult::Kind::IoError || result.code != kIoReadBeyondEnd ||
        result.message != "Read beyond end of file")
        broken("a short record is not \"Read beyond end of file\"", level, size);
    if (std::memcmp(map.data() + present, before.data() + present, map.size() - present) != 0)
        broken("cells past the end of the file changed", level, size);
}

} // namespace
} // namespace talvo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace talvo;
    static ScratchFile file;
    file.write(data, size);
    for (int32_t level = 0; level < kLevelCount; ++level)
        checkLevel(file.path(), data, size, level);
    // Numbers the game never asks for must not read outside the file or the map either.
    for (const int32_t level : {-1, kLevelCount, INT32_MAX, INT32_MIN})
        checkLevel(file.path(), data, size, level);
    return 0;
}
