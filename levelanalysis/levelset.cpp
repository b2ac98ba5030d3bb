// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelset.h"

#include "model/levelfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace talvo::levels {

namespace {

// Why a file of `size` bytes holds no level set, or nothing when it may hold one.
std::optional<std::string> sizeProblem(uintmax_t size)
{
    if (size == 0)
        return "the file is empty";
    if (size > kMaxLevelSetBytes) {
        return std::to_string(size) + " bytes is too large for a level set (at most " +
               std::to_string(kMaxLevelSetBytes) + " bytes)";
    }
    if (size % kMapCells != 0) {
        return std::to_string(size) + " bytes is not a whole number of " +
               std::to_string(kMapCells) + "-byte level records";
    }
    return std::nullopt;
}

// Why a name the game's reader found missing cannot be opened: it is a directory, it does not
// exist, or the system has another reason, in its own words.
std::string missingReason(const std::string &path)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? "a directory, not a level file" : "no such file";
    const int error = errno;
    switch (error) {
    case ENOENT:
        return "no such file";
    case ELOOP:
        return "a loop of symbolic links";
    default:
        return "cannot open it: " + std::generic_category().message(error);
    }
}

// Reads the file into `bytes`, at most `limit` bytes of it, room made first for the `expected`
// size and one byte more; an error text, or empty.
std::string readAtMost(const std::string &path, size_t expected, size_t limit,
                       std::vector<unsigned char> &bytes)
{
    // Non-blocking, as the game opens it: a FIFO put there since must not hang the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::generic_category().message(errno);
    bytes.resize(std::min(expected + 1, limit));
    size_t got = 0;
    std::string error;
    for (;;) {
        if (got == bytes.size()) {
            if (got == limit)
                break;
            bytes.resize(std::min(2 * got, limit));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::generic_category().message(errno);
            break;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    bytes.resize(got);
    return error;
}

} // namespace

LevelSet parseLevelSet(const std::string &path, std::span<const unsigned char> bytes)
{
    LevelSet set;
    if (const auto problem = sizeProblem(bytes.size())) {
        set.error = path + ": " + *problem;
        return set;
    }
    set.levels.resize(bytes.size() / kMapCells);
    for (size_t level = 0; level < set.levels.size(); ++level)
        std::copy_n(bytes.begin() + ptrdiff_t(level * kMapCells), kMapCells,
                    set.levels[level].begin());
    return set;
}

LevelSet loadLevelSet(const std::string &path)
{
    LevelSet set;
    TileMap map{};
    const LevelReadResult first = readLevel(path.c_str(), 0, map);
    if (first.kind == LevelReadResult::Kind::Missing) {
        set.error = path + ": " + missingReason(path);
        return set;
    }

    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        set.error = path + ": cannot read it: " + ec.message();
        return set;
    }
    // The size decides before the first record's error: an empty file is empty, not a record
    // that ends early.
    if (const auto problem = sizeProblem(size)) {
        set.error = path + ": " + *problem;
        return set;
    }
    if (first.kind == LevelReadResult::Kind::IoError) {
        set.error = path + ": cannot read it: " + first.message;
        return set;
    }

    // Up to one byte past the limit, so a file that grew past it since is refused all the same.
    std::vector<unsigned char> bytes;
    const std::string error = readAtMost(path, size_t(size), size_t(kMaxLevelSetBytes) + 1, bytes);
    if (!error.empty()) {
        set.error = path + ": cannot read it: " + error;
        return set;
    }
    return parseLevelSet(path, bytes);
}

namespace {

// A file beside `path` that no other writer has: the set is written there first.
int createBeside(const std::string &path, std::string &temp)
{
    static std::atomic<uint32_t> count{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
        // Created as any new file is (0666 less the umask), not private as mkstemp's.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const std::vector<TileMap> &levels)
{
    for (const TileMap &map : levels) {
        size_t done = 0;
        while (done < map.size()) {
            const ssize_t n = ::write(fd, map.data() + done, map.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += size_t(n);
        }
    }
    return true;
}

} // namespace

bool saveLevelSet(const std::string &path, const std::vector<TileMap> &levels, std::string &error)
{
    const auto failed = [&](int code) {
        error = path + ": cannot write it: " + std::strerror(code);
        return false;
    };
    std::string temp;
    const int fd = createBeside(path, temp);
    if (fd < 0)
        return failed(errno);
    // A set saved over a file keeps that file's permissions.
    struct stat existing = {};
    bool ok = ::stat(path.c_str(), &existing) != 0 || ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && writeAll(fd, levels) && ::fsync(fd) == 0;
    int cause = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        cause = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        cause = errno;
    }
    if (ok)
        return true;
    ::unlink(temp.c_str());
    return failed(cause);
}

} // namespace talvo::levels
