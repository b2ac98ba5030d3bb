// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelset.h"

#include "model/levelfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace talvo::levels {

LevelSet loadLevelSet(const std::string &path)
{
    LevelSet set;
    TileMap map{};
    const LevelReadResult first = readLevel(path.c_str(), 0, map);
    if (first.kind == LevelReadResult::Kind::Missing) {
        std::error_code ec;
        set.error =
            path + (std::filesystem::is_directory(path, ec) ? ": a directory, not a level file"
                                                            : ": no such file");
        return set;
    }

    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        set.error = path + ": cannot read it: " + ec.message();
        return set;
    }
    if (size == 0 || size % kMapCells != 0) {
        set.error = path + ": " + std::to_string(size) + " bytes is not a whole number of " +
                    std::to_string(kMapCells) + "-byte level records";
        return set;
    }
    if (first.kind == LevelReadResult::Kind::IoError) {
        set.error = path + ": cannot read it: " + first.message;
        return set;
    }

    set.levels.push_back(map);
    for (size_t level = 1; level < size / kMapCells; ++level) {
        const LevelReadResult read = readLevel(path.c_str(), int32_t(level), map);
        if (read.kind != LevelReadResult::Kind::Loaded) {
            set.levels.clear();
            set.error =
                path + ": level " + std::to_string(level) + ": " +
                (read.kind == LevelReadResult::Kind::Missing ? "the file went away" : read.message);
            return set;
        }
        set.levels.push_back(map);
    }
    return set;
}

bool saveLevelSet(const std::string &path, const std::vector<TileMap> &levels, std::string &error)
{
    const std::string temp = path + ".part";
    std::FILE *out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        error = temp + ": cannot write it: " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    for (const TileMap &map : levels)
        ok = ok && std::fwrite(map.data(), 1, map.size(), out) == map.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        error = temp + ": cannot write it: " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = path + ": cannot write it: " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace talvo::levels
