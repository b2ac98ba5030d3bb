// SPDX-License-Identifier: GPL-3.0-or-later
// Level files of every length, a directory in the file's place, a file the user may not read and
// random bytes: the reader, the level tool and the screens each say what is wrong in their own
// way, and nothing crashes.
#include "model/levelfile.h"
#include "model/random.h"
#include "support/levelbytes.h"
#include "support/leveltool.h"
#include "support/tempdir.h"
#include "levelanalysis/levelset.h"
#include "ui/harness.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvo::test {
namespace {

constexpr size_t kLongest = size_t(kLevelFileSize) + 1; // 4371

// The real levels' bytes cut or stretched to `size`.
std::vector<unsigned char> levelFileOf(size_t size)
{
    static const std::vector<TileMap> real = levels::loadLevelSet(TALVO_LEVEL_FILE).levels;
    return levelFileBytes(real, size);
}

// Every record boundary, one byte either side of it, and the ends.
std::vector<size_t> boundaryLengths()
{
    std::vector<size_t> lengths = {0, 1};
    for (size_t k = 1; k <= size_t(kLevelCount); ++k)
        for (const size_t n : {k * kMapCells - 1, k * kMapCells, k * kMapCells + 1})
            lengths.push_back(n);
    return lengths;
}

std::vector<unsigned char> randomBytes(uint64_t seed, size_t size)
{
    Random random(seed);
    std::vector<unsigned char> bytes(size);
    for (unsigned char &b : bytes)
        b = static_cast<unsigned char>(random.next());
    return bytes;
}

TileMap sentinelMap()
{
    TileMap map;
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = uint8_t(i * 37 + 11);
    return map;
}

TEST(EveryLength, TheReaderLoadsWholeRecordsAndStopsAtTheEndOfShortOnes)
{
    TempDir dir;
    const std::vector<unsigned char> full = randomBytes(1, kLongest);
    for (size_t size = 0; size <= kLongest; ++size) {
        const auto path = dir.write("talvo.dat", {full.begin(), full.begin() + long(size)});
        for (int32_t level = 0; level < kLevelCount; ++level) {
            TileMap map = sentinelMap();
            const LevelReadResult read = readLevel(path.c_str(), level, map);
            const size_t start = size_t(level) * kMapCells;
            const size_t present = size > start ? std::min(size - start, size_t(kMapCells)) : 0;
            // The bytes that are there land in their cells; the cells after them keep theirs.
            TileMap expected = sentinelMap();
            std::copy_n(full.begin() + long(start), present, expected.begin());
            ASSERT_EQ(map, expected) << size << " bytes, level " << level;
            if (present == size_t(kMapCells)) {
                ASSERT_EQ(read.kind, LevelReadResult::Kind::Loaded) << size << ", " << level;
            } else {
                ASSERT_EQ(read.kind, LevelReadResult::Kind::IoError) << size << ", " << level;
                ASSERT_EQ(read.message, "Read beyond end of file") << size << ", " << level;
            }
        }
    }
}

TEST(EveryLength, TheToolTakesOnlyWholeRecords)
{
    TempDir dir;
    const std::vector<unsigned char> full = levelFileOf(kLongest);
    for (size_t size = 0; size <= kLongest; ++size) {
        const auto path = dir.write("talvo.dat", {full.begin(), full.begin() + long(size)});
        const levels::LevelSet set = levels::loadLevelSet(path.string());
        if (size > 0 && size % kMapCells == 0) {
            ASSERT_EQ(set.error, "") << size;
            ASSERT_EQ(set.levels.size(), size / kMapCells) << size;
        } else if (size == 0) {
            ASSERT_TRUE(set.levels.empty());
            ASSERT_EQ(set.error, path.string() + ": the file is empty");
        } else {
            ASSERT_TRUE(set.levels.empty()) << size;
            ASSERT_EQ(set.error, path.string() + ": " + std::to_string(size) +
                                     " bytes is not a whole number of 437-byte level records")
                << size;
        }
    }
}

// What every run of the tool on a bad file must look like: a clean exit, and an error that names
// the file when it failed.
void expectCleanRun(const ToolRun &run, const std::string &what)
{
    EXPECT_TRUE(run.exited) << what << ": killed by signal " << -run.status << "\n" << run.err;
    EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 2)
        << what << ": status " << run.status << "\n"
        << run.err;
    if (run.status != 0) {
        EXPECT_NE(run.err.find("talvo.dat"), std::string::npos) << what << ":\n" << run.err;
    }
}

TEST(LevelTool, EveryRecordBoundaryGivesAClearErrorOrAResult)
{
    TempDir dir;
    for (const size_t size : boundaryLengths()) {
        dir.write("talvo.dat", levelFileOf(size));
        const bool whole = size > 0 && size % kMapCells == 0;
        const std::string what = std::to_string(size) + " bytes";

        const ToolRun solve = runTool(dir, {"solve", "0", "--file", "talvo.dat"});
        expectCleanRun(solve, what + ", solve");
        EXPECT_EQ(solve.status, whole ? 0 : 1) << what;
        const ToolRun render = runTool(dir, {"render", "0", "level.png", "--file", "talvo.dat"});
        expectCleanRun(render, what + ", render");
        EXPECT_EQ(render.status, whole ? 0 : 1) << what;
        const ToolRun decompile = runTool(dir, {"decompile", "talvo.dat", "src"});
        expectCleanRun(decompile, what + ", decompile");
        EXPECT_EQ(decompile.status, whole ? 0 : 1) << what;
        // A whole file of ten levels is what the game needs; check proves it elsewhere at length.
        if (size != size_t(kLevelFileSize)) {
            const ToolRun check = runTool(dir, {"check", "--file", "talvo.dat"});
            expectCleanRun(check, what + ", check");
            EXPECT_EQ(check.status, 1) << what;
        }
    }
}

TEST(LevelTool, RandomBytesAreCheckedNotTrusted)
{
    TempDir dir;
    // Noise in the place of a level source: refused with the file's name.
    Random random(99);
    std::string text(5000, ' ');
    for (char &c : text)
        c = static_cast<char>(random.next());
    std::ofstream(dir.file("noise.txt"), std::ios::binary) << text;
    const ToolRun compile = runTool(dir, {"compile", "out.dat", "noise.txt"});
    EXPECT_TRUE(compile.exited) << compile.err;
    EXPECT_EQ(compile.status, 1);
    EXPECT_NE(compile.err.find("noise.txt:"), std::string::npos) << compile.err;

    for (uint64_t seed = 1; seed <= 6; ++seed) {
        // Whole files of noise, and noise around complete pads so the search has work to do.
        std::vector<unsigned char> bytes = randomBytes(seed, size_t(kLevelFileSize));
        if (seed % 2 == 0) {
            for (size_t level = 0; level < size_t(kLevelCount); ++level) {
                const size_t at = level * kMapCells;
                const int pads[] = {mapIndex(4, 8), mapIndex(5, 8), mapIndex(4, 9), mapIndex(5, 9)};
                for (size_t corner = 0; corner < 4; ++corner) {
                    bytes[at + size_t(pads[corner])] = kStartPad[corner];
                    bytes[at + size_t(pads[corner] + mapIndex(13, 0))] = kGoalPad[corner];
                }
                for (size_t i = 0; i < size_t(kMapCells); i += 3)
                    bytes[at + i] = bytes[at + i] % 2 ? kTileFloor : bytes[at + i];
            }
        }
        dir.write("talvo.dat", bytes);
        const std::string what = "seed " + std::to_string(seed);
        const ToolRun check = runTool(dir, {"check", "--file", "talvo.dat"});
        expectCleanRun(check, what + ", check");
        EXPECT_EQ(check.status, 1) << what << "\n" << check.out;
        const ToolRun solve = runTool(dir, {"solve", "0", "--file", "talvo.dat"});
        expectCleanRun(solve, what + ", solve");
        // A level the noise leaves without a route is a finding, not an error about the file.
        const ToolRun turbo =
            runTool(dir, {"solve", "5", "--file", "talvo.dat", "--fuel-grade", "3"});
        EXPECT_TRUE(turbo.exited) << what << ", solve with the turbo:\n" << turbo.err;
        EXPECT_TRUE(turbo.status == 0 || turbo.status == 1) << what << "\n" << turbo.err;
        std::filesystem::remove(dir.file("level.png"));
        const ToolRun render =
            runTool(dir, {"render", "7", "level.png", "--route", "--file", "talvo.dat"});
        expectCleanRun(render, what + ", render");
        EXPECT_TRUE(std::filesystem::exists(dir.file("level.png"))) << what;
    }
}

TEST(LevelTool, ADirectoryOrAnUnreadableFileIsNamed)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    std::filesystem::create_directory(dir.file("talvo.dat"));
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"check", "--file", "talvo.dat"},
          std::vector<std::string>{"solve", "0", "--file", "talvo.dat"},
          std::vector<std::string>{"decompile", "talvo.dat", "src"}}) {
        const ToolRun run = runTool(dir, arguments);
        expectCleanRun(run, arguments[0] + " on a directory");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("talvo.dat: a directory, not a level file"), std::string::npos)
            << run.err;
    }

    std::filesystem::remove(dir.file("talvo.dat"));
    dir.write("talvo.dat", levelFileOf(size_t(kLevelFileSize)));
    ASSERT_EQ(::chmod(dir.file("talvo.dat").c_str(), 0), 0);
    // Root reads whatever the mode says, so the tool runs as nobody then.
    const ToolRun run = runTool(dir, {"solve", "0", "--file", "talvo.dat"}, ::geteuid() == 0);
    ASSERT_NE(run.status, 125) << "could not become nobody";
    expectCleanRun(run, "solve on an unreadable file");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("talvo.dat: cannot read it: File access denied"), std::string::npos)
        << run.err;
}

// The screens, with the campaign set to fly a given level next.
class BadLevelFile : public Screens
{
protected:
    void continueAt(int32_t level)
    {
        program->resumeGame(CampaignRecord{level, 0, 6, 6, false}); // a lost flight: none due
        startFlight(briefingUi().continueButton);
    }

    // The level start's verdict: the flight or the error box, and the briefing back.
    void expectLevelStart(size_t boxesBefore, bool loads, const std::string &what)
    {
        if (loads) {
            EXPECT_EQ(dialogs.calls.size(), boxesBefore) << what;
            EXPECT_TRUE(flightScreen->isVisible()) << what;
            EXPECT_EQ(flightScreen->levelReady(), 1) << what;
            flightScreen->hide();
            briefingScreen->show();
            return;
        }
        ASSERT_EQ(dialogs.calls.size(), boxesBefore + 1) << what;
        EXPECT_EQ(dialogs.calls.back().kind, Box::IoError) << what;
        EXPECT_EQ(dialogs.calls.back().text, QStringLiteral("Read beyond end of file")) << what;
        EXPECT_FALSE(flightScreen->isVisible()) << what;
        EXPECT_TRUE(briefingScreen->isVisible()) << what;
        EXPECT_FALSE(exitRequest().isRequested()) << what;
    }
};

TEST_F(BadLevelFile, EveryRecordBoundaryThroughTheScreens)
{
    for (const size_t size : boundaryLengths()) {
        dir.write(kLevelFileName, levelFileOf(size));
        for (int32_t level = 0; level < kLevelCount; ++level) {
            const size_t boxes = dialogs.calls.size();
            continueAt(level);
            expectLevelStart(boxes, size >= size_t(level + 1) * kMapCells,
                             std::to_string(size) + " bytes, level " + std::to_string(level));
        }
    }
}

TEST_F(BadLevelFile, RandomBytesAreFlownOrRefused)
{
    Random keys(3);
    const Qt::Key pushes[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_A};
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        const size_t size = seed == 4 ? size_t(kLevelFileSize) : size_t(keys.bounded(4372));
        dir.write(kLevelFileName, randomBytes(seed, size));
        for (int32_t level = 0; level < kLevelCount; ++level) {
            const std::string what =
                std::to_string(size) + " random bytes, level " + std::to_string(level);
            const size_t boxes = dialogs.calls.size();
            continueAt(level);
            const bool loads = size >= size_t(level + 1) * kMapCells;
            if (!loads) {
                expectLevelStart(boxes, false, what);
                continue;
            }
            // Whatever the map holds, the flight runs: pushes, ticks and paints, to its end or
            // for a while.
            for (int t = 0; t < 300 && flightScreen->isVisible(); ++t) {
                if (keys.bounded(8) == 0)
                    press(pushes[keys.bounded(5)]);
                ASSERT_TRUE(flightScreen->tickTimer().fire()) << what;
                QCoreApplication::processEvents();
                ASSERT_EQ(flightUi().shieldGauge->progress(), program->game().flight().shield)
                    << what;
            }
            if (flightScreen->isVisible()) {
                flightScreen->hide();
                briefingScreen->show();
            }
        }
    }
}

TEST_F(BadLevelFile, ADirectoryInThePlaceOfTheFileIsMissing)
{
    std::filesystem::remove(levelFile);
    std::filesystem::create_directory(levelFile);
    startFlight(briefingUi().continueButton);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, Box::Message);
    EXPECT_EQ(dialogs.calls[0].text,
              QStringLiteral("The Talvo.dat is missing, Talvo will terminate!"));
    EXPECT_TRUE(exitRequest().isRequested());
}

// Root reads any file, so as root this test runs itself again as nobody, which the file's mode
// keeps out; the copy that runs as nobody is the one that flies.
constexpr char kUnreadableEnv[] = "TALVO_UNREADABLE_LEVEL_FILE";

TEST_F(BadLevelFile, AnUnreadableFileIsAnErrorBox)
{
    const QByteArray given = qgetenv(kUnreadableEnv);
    if (given.isEmpty()) {
        ::chmod(dir.path().c_str(), 0755);
        ASSERT_EQ(::chmod(levelFile.c_str(), 0), 0);
        if (::geteuid() == 0) {
            // Everything the child needs is made before the fork; after it, only system calls.
            std::vector<std::string> environment;
            for (char **entry = environ; *entry; ++entry)
                environment.emplace_back(*entry);
            environment.push_back(std::string(kUnreadableEnv) + "=" + levelFile.string());
            std::vector<char *> envp;
            for (std::string &entry : environment)
                envp.push_back(entry.data());
            envp.push_back(nullptr);
            const char *argv[] = {"/proc/self/exe",
                                  "--gtest_filter=BadLevelFile.AnUnreadableFileIsAnErrorBox",
                                  nullptr};
            const pid_t child = ::fork();
            if (child == 0) {
                if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                    ::_exit(125);
                ::execve(argv[0], const_cast<char **>(argv), envp.data());
                ::_exit(127);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
            ASSERT_NE(WEXITSTATUS(status), 125) << "could not become nobody";
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the flight as nobody failed; its output is above";
            return;
        }
    } else {
        flightScreen->setLevelFile(QString::fromLocal8Bit(given));
    }
    startFlight(briefingUi().continueButton);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, Box::IoError);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("File access denied"));
    EXPECT_TRUE(briefingScreen->isVisible());
    EXPECT_FALSE(exitRequest().isRequested());
}

} // namespace
} // namespace talvo::test
