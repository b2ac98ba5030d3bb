// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "geometry.h"

#include <cstdint>
#include <string>

namespace talvo {

// The game looks the level file up by this relative name, so it must be in the working directory.
inline constexpr char kLevelFileName[] = "talvo.dat";
inline constexpr int32_t kLevelFileSize = kMapCells * kLevelCount; // 4370

// Platform error codes the reader reports, and their texts.
inline constexpr int32_t kIoFileNotFound = 2;
inline constexpr int32_t kIoTooManyOpenFiles = 4;
inline constexpr int32_t kIoAccessDenied = 5;
inline constexpr int32_t kIoReadBeyondEnd = 100;

struct LevelReadResult
{
    enum class Kind { Loaded, Missing, IoError };

    Kind kind = Kind::Loaded;
    int32_t code = 0;    // for IoError
    std::string message; // for IoError: "Read beyond end of file", "File access denied", ...
};

// Reads the record of `level` into `map`, byte j of the record into cell j. A name that does not
// exist, or names a directory, is Missing and changes nothing. A file that ends inside the
// record fails with code 100 after the cells before the missing byte have been stored.
LevelReadResult readLevel(const char *path, int32_t level, TileMap &map);

// The platform code for a failed system call, and the text the error box shows for a code.
int32_t ioErrorCode(int errnoValue);
std::string ioErrorMessage(int32_t code);

} // namespace talvo
