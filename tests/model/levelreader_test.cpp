// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/levelfile.h"
#include "support/tempdir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvo {
namespace {

using test::TempDir;

// A byte that differs from its neighbours and from the fill of the map it is read into.
unsigned char patternByte(size_t offset)
{
    // 7 is odd, so 256 consecutive offsets give 256 different bytes. A record's 437 bytes are no
    // multiple of 256, so the same cell also differs between neighbouring levels: cell 0 holds 3
    // at level 0 and 246 at level 1.
    return static_cast<unsigned char>((offset * 7 + 3) % 256);
}

std::vector<unsigned char> patternFile(size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = patternByte(i);
    return bytes;
}

constexpr uint8_t kFill = 0xEE; // never produced by patternByte at the offsets that matter

TileMap filledMap()
{
    TileMap map;
    map.fill(kFill);
    return map;
}

// A record stores 19 rows for each of 23 columns, so a cell's byte is column * 19 + row: column
// 22, row 18 is 22 * 19 + 18 = 436, the last one.
TEST(LevelFile, RecordBytesLandInColumnOrder)
{
    TempDir dir;
    const auto path = dir.write(kLevelFileName, patternFile(kLevelFileSize));

    TileMap map = filledMap();
    ASSERT_EQ(readLevel(path.c_str(), 0, map).kind, LevelReadResult::Kind::Loaded);
    EXPECT_EQ(map[size_t(mapIndex(1, 1))], patternByte(20)); // byte 20: column 1, row 1
    EXPECT_EQ(map[size_t(mapIndex(0, 18))], patternByte(18));
    EXPECT_EQ(map[size_t(mapIndex(1, 0))], patternByte(19));
    EXPECT_EQ(map[size_t(mapIndex(22, 18))], patternByte(436));

    // The map still holds level 0 here, so this also shows that a second read replaces the earlier
    // contents.
    ASSERT_EQ(readLevel(path.c_str(), 1, map).kind, LevelReadResult::Kind::Loaded);
    EXPECT_EQ(map[size_t(mapIndex(0, 0))], patternByte(437)); // byte 437: level 1, column 0, row 0
}

struct ReadCase
{
    const char *name;
    size_t fileSize;
    int32_t level;
    LevelReadResult::Kind kind;
    size_t cellsStored; // cells that hold the record's bytes afterwards; the rest keep kFill
};

class LevelFileRead : public ::testing::TestWithParam<ReadCase>
{};

// A short file is an error, yet the bytes read before its end stay in the map, so a caller cannot
// count on an unchanged map after a failure.
TEST_P(LevelFileRead, StoresTheBytesBeforeTheFirstMissingOne)
{
    const ReadCase &c = GetParam();
    TempDir dir;
    const auto path = dir.write(kLevelFileName, patternFile(c.fileSize));

    TileMap map = filledMap();
    const LevelReadResult result = readLevel(path.c_str(), c.level, map);
    ASSERT_EQ(result.kind, c.kind);
    if (c.kind == LevelReadResult::Kind::IoError) {
        EXPECT_EQ(result.code, 100);
        EXPECT_EQ(result.message, "Read beyond end of file");
    }
    for (size_t j = 0; j < map.size(); ++j) {
        // Map cells follow the order of the record's bytes, so cell j is byte j after the start of
        // the level at 437 * level.
        const uint8_t expected = j < c.cellsStored ? patternByte(437 * size_t(c.level) + j) : kFill;
        ASSERT_EQ(map[j], expected) << "cell " << j;
    }
}

// The stored count is what the file holds past the record's start, at most 437: 4369 - 9 * 437 =
// 436 for level 9, and 537 - 437 = 100 for level 1.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LevelFileRead,
    ::testing::Values(ReadCase{"FullFileLevel0", 4370, 0, LevelReadResult::Kind::Loaded, 437},
                      ReadCase{"FullFileLevel9", 4370, 9, LevelReadResult::Kind::Loaded, 437},
                      ReadCase{"ShortByOneLevel9", 4369, 9, LevelReadResult::Kind::IoError, 436},
                      ReadCase{"ShortByOneLevel8", 4369, 8, LevelReadResult::Kind::Loaded, 437},
                      ReadCase{"EmptyFile", 0, 0, LevelReadResult::Kind::IoError, 0},
                      ReadCase{"EndsBeforeRecord", 437, 3, LevelReadResult::Kind::IoError, 0},
                      ReadCase{"EndsMidRecord", 437 + 100, 1, LevelReadResult::Kind::IoError, 100},
                      ReadCase{"LongerFileLevel9", 5000, 9, LevelReadResult::Kind::Loaded, 437}),
    [](const auto &p) { return std::string(p.param.name); });

// A directory in the file's place counts as missing, not as a read error.
TEST(LevelFile, MissingFileOrDirectoryChangesNothing)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("talvo.dat"));
    TileMap map = filledMap();

    for (const auto &path : {dir.file("absent.dat"), dir.file("talvo.dat")}) {
        const LevelReadResult result = readLevel(path.c_str(), 0, map);
        EXPECT_EQ(result.kind, LevelReadResult::Kind::Missing) << path;
        EXPECT_EQ(map, filledMap());
    }
}

// Opening a pipe for reading normally waits for a writer, and none ever comes here, so a blocking
// open would hang the test.
TEST(LevelFile, FifoReportsAnErrorInsteadOfHanging)
{
    TempDir dir;
    const auto path = dir.file(kLevelFileName);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    TileMap map = filledMap();
    const LevelReadResult result = readLevel(path.c_str(), 0, map);
    EXPECT_EQ(result.kind, LevelReadResult::Kind::IoError);
    EXPECT_EQ(result.code, 29); // a pipe cannot be read at an offset
    EXPECT_EQ(result.message, "I/O error 29");
    EXPECT_EQ(map, filledMap());
}

// Root reads any file whatever its mode, so the unreadable file is opened by a child process that
// has given up root; as an ordinary user the mode alone is enough.
TEST(LevelFile, UnreadableFileIsAccessDenied)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const auto path = dir.write(kLevelFileName, patternFile(kLevelFileSize));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);

    // The pipe must exist before the fork so that both processes share it. It carries three
    // integers; the message text is judged in the child and comes back through the exit status.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group goes first, because without root the process could no longer change it. The
        // child leaves through _exit, which skips the destructors and exit handlers that belong to
        // the parent.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        TileMap map = filledMap();
        const LevelReadResult result = readLevel(path.c_str(), 0, map);
        const bool unchanged = map == filledMap();
        const int32_t report[3] = {int32_t(result.kind), result.code, unchanged ? 1 : 0};
        const bool written = ::write(pipeFds[1], report, sizeof report) == ssize_t(sizeof report);
        ::_exit(written && result.message == "File access denied" ? 0 : 2);
    }
    ::close(pipeFds[1]);
    int32_t report[3] = {};
    // With the parent's own write end closed, this returns 0 if the child ends without a report,
    // instead of waiting forever.
    const ssize_t got = ::read(pipeFds[0], report, sizeof report);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    ASSERT_TRUE(WIFEXITED(status));
    // This comes before the size check because a child that stays root sends no report, and the
    // size alone would hide the reason.
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop root";
    ASSERT_EQ(got, ssize_t(sizeof report));
    EXPECT_EQ(report[0], int32_t(LevelReadResult::Kind::IoError));
    EXPECT_EQ(report[1], 5);
    EXPECT_EQ(report[2], 1) << "the map changed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "wrong message";
}

// Several system errors share one code: the three kinds of refusal become 5 and the two descriptor
// limits become 4. ESPIPE keeps its own number, which is 29 on Linux.
TEST(LevelFile, ErrorCodesAndMessages)
{
    struct Case
    {
        int err;
        int32_t code;
        const char *message;
    };
    for (const Case &c :
         {Case{EACCES, 5, "File access denied"}, Case{EPERM, 5, "File access denied"},
          Case{EROFS, 5, "File access denied"}, Case{ENOENT, 2, "I/O error 2"},
          Case{EMFILE, 4, "I/O error 4"}, Case{ENFILE, 4, "I/O error 4"},
          Case{ESPIPE, ESPIPE, "I/O error 29"}}) {
        EXPECT_EQ(ioErrorCode(c.err), c.code) << c.err;
        EXPECT_EQ(ioErrorMessage(ioErrorCode(c.err)), c.message) << c.err;
    }
    // 100 stands for a file that ends too early, which sets no errno, so it is tested apart from
    // the table.
    EXPECT_EQ(ioErrorMessage(100), "Read beyond end of file");
}

} // namespace
} // namespace talvo
