// SPDX-License-Identifier: GPL-3.0-or-later
// Level sets from a buffer and from a file: whole records become levels byte for byte, and
// everything else is refused with the path and the reason.
#include "levelanalysis/levelset.h"
#include "support/tempdir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

// Bytes that differ from record to record and cell to cell: byte i is i * 7 modulo 251.
std::vector<unsigned char> patternBytes(size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 % 251);
    return bytes;
}

TEST(LevelSet, ABufferOfWholeRecordsIsItsLevelsByteForByte)
{
    const std::vector<unsigned char> bytes = patternBytes(2 * 437);
    const LevelSet set = parseLevelSet("two.dat", bytes);
    EXPECT_EQ(set.error, "");
    ASSERT_EQ(set.levels.size(), 2u);
    EXPECT_TRUE(std::equal(set.levels[0].begin(), set.levels[0].end(), bytes.begin()));
    EXPECT_TRUE(std::equal(set.levels[1].begin(), set.levels[1].end(), bytes.begin() + 437));
    // Cell j of a level is byte j of its record: 436 * 7 % 251 = 40, 437 * 7 % 251 = 47.
    EXPECT_EQ(set.levels[0][436], 40);
    EXPECT_EQ(set.levels[1][0], 47);
}

TEST(LevelSet, ABufferIsTakenOnlyAsWholeRecordsUpToTheLimit)
{
    struct Case
    {
        size_t size;
        size_t levels;
        const char *error;
    };
    const Case cases[] = {
        {0, 0, "set.dat: the file is empty"},
        {1, 0, "set.dat: 1 bytes is not a whole number of 437-byte level records"},
        {436, 0, "set.dat: 436 bytes is not a whole number of 437-byte level records"},
        {437, 1, ""},
        {4371, 0, "set.dat: 4371 bytes is not a whole number of 437-byte level records"},
        // 2399 records of 437 bytes are the most below 1 MiB; 1 MiB itself is no whole number.
        {1048363, 2399, ""},
        {1048576, 0, "set.dat: 1048576 bytes is not a whole number of 437-byte level records"},
        {1048577, 0, "set.dat: 1048577 bytes is too large for a level set (at most 1048576 bytes)"},
        {1049237, 0, "set.dat: 1049237 bytes is too large for a level set (at most 1048576 bytes)"},
    };
    for (const Case &c : cases) {
        const LevelSet set = parseLevelSet("set.dat", patternBytes(c.size));
        EXPECT_EQ(set.error, c.error) << c.size;
        EXPECT_EQ(set.levels.size(), c.levels) << c.size;
    }
}

TEST(LevelSet, AFileThatHoldsNoLevelSetIsRefusedWithItsPathAndTheReason)
{
    test::TempDir dir;
    const std::string base = dir.path().string() + "/";
    dir.write("empty.dat", {});
    dir.write("short.dat", patternBytes(100));
    dir.write("plain.dat", patternBytes(437));
    std::filesystem::create_directory(dir.file("folder.dat"));
    std::filesystem::create_symlink("loop-b.dat", dir.file("loop-a.dat"));
    std::filesystem::create_symlink("loop-a.dat", dir.file("loop-b.dat"));
    // Sparse files: far too large to be read, one of them ten levels long modulo 2^32.
    dir.write("huge.dat", {});
    std::filesystem::resize_file(dir.file("huge.dat"), 4294971666); // 2^32 + 4370
    dir.write("over.dat", {});
    std::filesystem::resize_file(dir.file("over.dat"), 1048577);
    const std::string longName(5000, 'x'); // longer than any path the system takes

    struct Case
    {
        std::string name;
        const char *reason;
    };
    const Case cases[] = {
        {"empty.dat", "the file is empty"},
        {"short.dat", "100 bytes is not a whole number of 437-byte level records"},
        {"missing.dat", "no such file"},
        {"folder.dat", "a directory, not a level file"},
        {"loop-a.dat", "a loop of symbolic links"},
        {"plain.dat/talvo.dat", "cannot open it: Not a directory"},
        {longName, "cannot open it: File name too long"},
        {"huge.dat", "4294971666 bytes is too large for a level set (at most 1048576 bytes)"},
        {"over.dat", "1048577 bytes is too large for a level set (at most 1048576 bytes)"},
    };
    for (const Case &c : cases) {
        const LevelSet set = loadLevelSet(base + c.name);
        EXPECT_EQ(set.error, base + c.name + ": " + c.reason) << c.name.substr(0, 40);
        EXPECT_TRUE(set.levels.empty()) << c.name.substr(0, 40);
    }
}

TEST(LevelSet, AFileOfWholeRecordsIsItsLevelsByteForByte)
{
    test::TempDir dir;
    const std::vector<unsigned char> bytes = patternBytes(10 * 437);
    const std::filesystem::path path = dir.write("ten.dat", bytes);
    const LevelSet set = loadLevelSet(path.string());
    EXPECT_EQ(set.error, "");
    ASSERT_EQ(set.levels.size(), 10u);
    for (size_t level = 0; level < 10; ++level) {
        EXPECT_TRUE(std::equal(set.levels[level].begin(), set.levels[level].end(),
                               bytes.begin() + long(level * 437)))
            << level;
    }
    // The last cell of the last record: 4369 * 7 % 251 = 212.
    EXPECT_EQ(set.levels[9][436], 212);
}

// Saving over a set: the new records replace the old ones whole, the file keeps its permissions,
// and no file of the writer's is left beside it.
TEST(LevelSet, ASavedSetReplacesTheFileAndKeepsItsPermissions)
{
    test::TempDir dir;
    const std::filesystem::path path = dir.write("mine.dat", patternBytes(2 * 437));
    using std::filesystem::perms;
    std::filesystem::permissions(path, perms::owner_read | perms::owner_write | perms::group_read);
    std::vector<TileMap> levels(3);
    levels[2][436] = 0x2A;
    std::string error;
    ASSERT_TRUE(saveLevelSet(path.string(), levels, error)) << error;
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              perms::owner_read | perms::owner_write | perms::group_read);
    const LevelSet saved = loadLevelSet(path.string());
    ASSERT_EQ(saved.levels.size(), 3u);
    EXPECT_EQ(saved.levels[2][436], 0x2A);
    EXPECT_EQ(saved.levels[0][0], 0);
    const auto files = std::distance(std::filesystem::directory_iterator(dir.path()),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(files, 1);
}

// A set that cannot be written says where and why, and leaves nothing behind.
TEST(LevelSet, ASetThatCannotBeWrittenSaysWhereAndWhy)
{
    test::TempDir dir;
    const std::string path = (dir.path() / "no" / "such" / "mine.dat").string();
    std::string error;
    EXPECT_FALSE(saveLevelSet(path, std::vector<TileMap>(10), error));
    EXPECT_EQ(error, path + ": cannot write it: No such file or directory");
    // Over a directory: the records are written, the rename is refused, the part is removed.
    std::filesystem::create_directory(dir.path() / "taken.dat");
    const std::string taken = (dir.path() / "taken.dat").string();
    EXPECT_FALSE(saveLevelSet(taken, std::vector<TileMap>(10), error));
    EXPECT_EQ(error, taken + ": cannot write it: Is a directory");
    const auto files = std::distance(std::filesystem::directory_iterator(dir.path()),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(files, 1);
}

} // namespace
} // namespace talvo::levels
