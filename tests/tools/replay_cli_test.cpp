// SPDX-License-Identifier: GPL-3.0-or-later
// talvo-levels replay: a tape flown again from its file, and the files it refuses.
#include "model/tape.h"
#include "model/tapereplay.h"
#include "support/havenmap.h"
#include "support/leveltool.h"
#include "support/tempdir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

using talvo::test::runTool;
using talvo::test::TempDir;
using talvo::test::ToolRun;

// One push right on the haven map: the goal in 19 ticks.
Tape hopToTheGoal()
{
    // The record reads level 2, sensor grade 1, fuel and shield grade 5, upgrade due. The 7 given
    // to startLevelOnMap must be the one given to recordTape below, or the tape would describe a
    // flight other than the one flown.
    Game game(CampaignRecord{2, 1, 5, 5, true});
    game.startLevelOnMap(test::havenMap(), 7);
    const std::vector<KeyPress> presses = {{0, kRecordedRight}};
    const FlightRun run = flyFlight(game, presses, 100);
    return recordTape(game, 7, presses, run);
}

// Binary mode puts the text on disk byte for byte, with no newline translation. The stream is a
// temporary that closes at the end of the statement, so the file is complete before the tool is
// run on it.
void writeFile(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The verdict goes to standard output and standard error stays empty. The checksum is pinned: a
// change to the flight rules or the haven map alters it here and in the next test.
TEST(ReplayTool, ATapeThatReachesItsEndingPasses)
{
    TempDir dir;
    writeFile(dir.file("hop.tape"), writeTape(hopToTheGoal()));
    const ToolRun run = runTool(dir, "replay hop.tape");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "hop.tape: reaches its ending, won at tick 19 (checksum b221068ac95b11c6)\n");
    EXPECT_EQ(run.err, "");
}

// Only the key press is changed. The tape still carries the ending of the winning flight, so the
// replay flies to tick 19 and finds the vessel unfinished where a win is recorded. That is status
// 1, with both endings named on standard error.
TEST(ReplayTool, ATapeThatDoesNotReachItsEndingFailsAndSaysWhatItReached)
{
    TempDir dir;
    Tape tape = hopToTheGoal();
    tape.presses[0].keyCode = kRecordedLeft; // into the wall of tile (3, 4)
    writeFile(dir.file("changed.tape"), writeTape(tape));
    const ToolRun run = runTool(dir, "replay changed.tape");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "changed.tape: does not reach its ending: it reached unfinished at tick 19 "
                       "(checksum ef9c60c1c3f66cd8), not won at tick 19 (checksum "
                       "b221068ac95b11c6)\n");
    EXPECT_EQ(run.out, "");
}

// A playtest's lost flights as tape files, each of which the replay flies to its ending.
TEST(ReplayTool, APlaytestsLostFlightsAreTapesTheReplayFliesToTheirEnding)
{
    TempDir dir;
    // The command line below names no level file, so the copy has to lie in the tool's directory
    // before the playtest runs.
    std::filesystem::copy_file(TALVO_LEVEL_FILE, dir.file("talvo.dat"));
    const ToolRun played =
        runTool(dir, "playtest 9 --player novice --flights 6 --campaign --seed 5 --tapes lost");
    ASSERT_EQ(played.status, 0) << played.err;
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.file("lost")))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no particular order. Sorting makes front() the
    // name with the lowest flight number.
    std::sort(names.begin(), names.end());
    // The novice wins about one level 9 in four: most of six flights are lost, each a tape.
    ASSERT_FALSE(names.empty());
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(names.front().rfind("level9-novice-000", 0), 0u) << names.front();
    for (const std::string &name : names) {
        const ToolRun replay = runTool(dir, "replay lost/" + name);
        EXPECT_EQ(replay.status, 0) << name << ": " << replay.err;
        const std::string text = talvo::test::readFileText(dir.file("lost/" + name));
        EXPECT_NE(text.find("\nlevel-set-sha256 "), std::string::npos) << name;
        // The newlines on both sides pin whole lines: "level 90" would not match, nor would a
        // sensor grade that stands apart from the level.
        EXPECT_NE(text.find("\nlevel 9\nsensor-grade 3\n"), std::string::npos) << name;
    }
}

// Status 1 means that the one file named is refused, status 2 that the command line itself is
// wrong.
TEST(ReplayTool, FilesThatAreNoTapesAreRefusedByName)
{
    TempDir dir;
    const std::string text = writeTape(hopToTheGoal());
    writeFile(dir.file("cut.tape"), text.substr(0, text.find("presses")));
    writeFile(dir.file("picture.tape"), "\x89PNG\n");
    std::filesystem::create_directory(dir.file("folder.tape"));
    // Past the longest tape: refused without reading a byte more than the bound.
    std::filesystem::resize_file(dir.write("huge.tape", {}), kTapeMostBytes + 1);
    struct Case
    {
        const char *arguments;
        int status;
        const char *says;
    };
    const Case cases[] = {
        {"replay cut.tape", 1, "cut.tape: line 26: the tape ends here, cut short\n"},
        {"replay picture.tape", 1,
         "picture.tape: line 1: not a tape: it begins with '\\x89PNG', not 'talvo-tape'\n"},
        {"replay absent.tape", 1, "absent.tape: no such file\n"},
        {"replay folder.tape", 1, "folder.tape: a directory, not a tape\n"},
        {"replay huge.tape", 1, "huge.tape: longer than any tape\n"},
        {"replay", 2, "talvo-levels: replay needs one tape file\n"},
        {"replay cut.tape picture.tape", 2, "talvo-levels: replay needs one tape file\n"},
        {"replay --file x cut.tape", 2, "talvo-levels: unknown option --file\n"},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        // Only the start of standard error is compared, as long as the expected text, so more may
        // follow it.
        EXPECT_EQ(run.err.substr(0, std::string(c.says).size()), c.says) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

// A file only root could read, run as nobody.
TEST(ReplayTool, AnUnreadableTapeIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run the tool as nobody";
    TempDir dir;
    // The directory is opened to everyone so that the refusal comes from the file's own
    // permissions and not from a path that nobody can enter.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const auto path = dir.file("locked.tape");
    writeFile(path, writeTape(hopToTheGoal()));
    // This comes after the writing and leaves the file readable by its owner, root, alone.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    const ToolRun run = runTool(dir, {"replay", "locked.tape"}, true);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "locked.tape: cannot read it\n");
}

} // namespace
} // namespace talvo::levels
