// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo {

namespace {

LevelReadResult ioError(int32_t code)
{
    return {LevelReadResult::Kind::IoError, code, ioErrorMessage(code)};
}

bool fileExists(const char *path)
{
    struct stat st
    {};
    return ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

} // namespace

int32_t ioErrorCode(int errnoValue)
{
    switch (errnoValue) {
    case EACCES:
    case EPERM:
    case EROFS:
        return kIoAccessDenied;
    case ENOENT:
        return kIoFileNotFound;
    case EMFILE:
    case ENFILE:
        return kIoTooManyOpenFiles;
    default:
        return errnoValue;
    }
}

std::string ioErrorMessage(int32_t code)
{
    switch (code) {
    case kIoReadBeyondEnd:
        return "Read beyond end of file";
    case kIoAccessDenied:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(code);
    }
}

LevelReadResult readLevel(const char *path, int32_t level, TileMap &map)
{
    if (!fileExists(path))
        return {LevelReadResult::Kind::Missing, 0, {}};

    // Non-blocking open: a FIFO of that name must not hang the game. Reading it at an offset then
    // fails with ESPIPE, which the player sees as "I/O error 29".
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ioError(ioErrorCode(errno));

    LevelReadResult result;
    if (level < 0) {
        result = ioError(ioErrorCode(EINVAL));
    } else {
        // One read of the record stores exactly what 437 single-byte reads would: every byte
        // up to the first one missing.
        off_t offset = off_t(level) * kMapCells;
        size_t stored = 0;
        while (stored < map.size()) {
            const ssize_t n = ::pread(fd, map.data() + stored, map.size() - stored, offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = ioError(ioErrorCode(errno));
                break;
            }
            if (n == 0) {
                result = ioError(kIoReadBeyondEnd);
                break;
            }
            stored += size_t(n);
            offset += n;
        }
    }
    ::close(fd);
    return result;
}

} // namespace talvo
