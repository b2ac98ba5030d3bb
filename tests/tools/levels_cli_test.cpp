// SPDX-License-Identifier: GPL-3.0-or-later
// talvo-levels as a level author runs it.
#include "levelanalysis/notation.h"
#include "levelanalysis/playdigest.h"
#include "levelpictures/picture.h"
#include "model/levelfile.h"
#include "support/fixturemap.h"
#include "support/levelbytes.h"
#include "support/leveltool.h"
#include "support/tempdir.h"

#include <QCryptographicHash>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace talvo::levels {
namespace {

using talvo::test::runTool;
using talvo::test::TempDir;
using talvo::test::ToolRun;
using test::FixtureMap;

void writeFile(const std::filesystem::path &path, const std::string &text)
{
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool is started.
    std::ofstream(path, std::ios::binary) << text;
}

using talvo::test::levelFileBytes;
using talvo::test::tenOf;

// The SHA-256 of some bytes, as sha256sum prints it.
std::string sha256Of(const std::vector<unsigned char> &bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

FixtureMap straightCorridor()
{
    // The corridor is two tiles high, rows 8 and 9, and its pads share the corners (78, 234) and
    // (468, 234), so one push right solves it. The pads come after open(), which would overwrite
    // them with floor. The chain ends in a reference to the temporary, which is copied into the
    // result before the temporary dies.
    return FixtureMap().open(1, 8, 21, 9).startPad(3, 9).goalPad(18, 9);
}

TEST(Tool, DecompileThenCompileGivesBackEveryByte)
{
    TempDir dir;
    std::vector<unsigned char> bytes(size_t(kMapCells) * kLevelCount);
    // 7 shares no factor with 256, so any 256 consecutive bytes hold each value exactly once.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 % 256); // every value, in every position
    dir.write("in.dat", bytes);

    ASSERT_EQ(runTool(dir, "decompile in.dat src").status, 0);
    std::string sources;
    // The sources are named in level order because compile writes the records in the order of its
    // arguments. Each name brings its own leading blank, where runTool splits the line.
    for (int level = 0; level < kLevelCount; ++level)
        sources += " src/level" + std::to_string(level) + ".txt";
    const ToolRun compiled = runTool(dir, "compile out.dat" + sources);
    ASSERT_EQ(compiled.status, 0) << compiled.err;

    const std::string out = talvo::test::readFileText(dir.file("out.dat"));
    // Asserted, because the comparison below gets no end for the output and would read past a
    // shorter file.
    ASSERT_EQ(out.size(), bytes.size());
    // The text holds plain chars, which may be signed: byte 200 would read as -56 and differ from
    // 200 without the cast.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin(), [](unsigned char a, char b) {
        return a == static_cast<unsigned char>(b);
    }));
    // The pictures show in the text, the other codes as hex: row 0 begins with bytes 0, 19 and
    // 38 of the record, codes 0, 133 and 10.
    const std::string level0 = talvo::test::readFileText(dir.file("src/level0.txt"));
    // Each tile takes two characters after an indent of two: code 0 is "._", 133 is hex 85 and 10
    // is ".#". The bytes are 19 apart because a record stores its map column by column, 19 rows to
    // a column.
    EXPECT_NE(level0.find("\n  ._85.#"), std::string::npos) << level0;
}

TEST(Tool, MalformedSourcesAreRefusedWithTheirPlace)
{
    TempDir dir;
    std::string good = formatLevelText(straightCorridor(), "good");
    writeFile(dir.file("good.txt"), good);
    std::string bad = good;
    const size_t row5 = bad.find("  ; 5\n");
    // Without this marker the replacement below would have no valid position.
    ASSERT_NE(row5, std::string::npos);
    // The marker starts right after column 22, the last one, so going back six characters skips
    // columns 22 and 21 and lands on the two characters of column 20.
    bad.replace(row5 - 6, 2, "?!"); // column 20 of row 5
    writeFile(dir.file("bad.txt"), bad);

    // Counts the line breaks before the marker; the 1 is there because the tool numbers lines from
    // 1.
    const int line = 1 + int(std::count(bad.begin(), bad.begin() + long(row5), '\n'));

    const ToolRun run = runTool(dir, "compile out.dat good.txt bad.txt");
    EXPECT_EQ(run.status, 1);
    // The 43 is the character position, also counted from 1: two for the indent, 40 for columns 0
    // to 19, then the first character of column 20.
    EXPECT_NE(
        run.err.find("bad.txt:" + std::to_string(line) + ":43: unknown tile \"?!\" in column 20"),
        std::string::npos)
        << run.err;
    // The first source was good, yet nothing may be written unless every source compiles.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.dat")));

    const ToolRun missing = runTool(dir, "compile out.dat good.txt nowhere.txt");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nowhere.txt: cannot read it"), std::string::npos);
}

TEST(Tool, BadLevelFilesAreNamedNotTrusted)
{
    TempDir dir;
    // One byte short of ten records: nine whole ones take 3933 bytes, which leaves 436 of the 437
    // a tenth would need.
    dir.write("short.dat", std::vector<unsigned char>(size_t(kLevelFileSize) - 1, 15));
    // A whole record, so solve can read level 0 from it, while check still refuses it for not
    // holding the ten levels of the game.
    dir.write("one.dat", levelFileBytes({straightCorridor()}));
    std::filesystem::create_directory(dir.file("folder.dat"));
    struct Case
    {
        const char *arguments;
        int status;
        const char *says;
    };
    // The status separates the two kinds of failure: 1 when a level file is at fault, 2 when the
    // command line is. Asking one.dat for level 1 counts as the second kind, since the file itself
    // can be read.
    const Case cases[] = {
        {"check --file short.dat", 1,
         "short.dat: 4369 bytes is not a whole number of 437-byte level records"},
        {"check --file one.dat", 1, "one.dat: 437 bytes; the game reads 10 levels"},
        {"check --file absent.dat", 1, "absent.dat: no such file"},
        {"check --file folder.dat", 1, "folder.dat: a directory, not a level file"},
        {"decompile short.dat src", 1, "4369 bytes is not a whole number"},
        {"solve 1 --file one.dat", 2, "no level 1 in one.dat (it holds levels 0 to 0)"},
        {"solve 0 --file one.dat --fuel-grade 7", 2, "--fuel-grade needs a grade from 3 to 6"},
        {"solve x --file one.dat", 2, "no level x"},
        {"frobnicate", 2, "unknown command frobnicate"},
        {"", 2, "no command"},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments << ":\n" << run.err;
    }
}

TEST(Tool, PlaytestRefusesBadInputAndWritesNothing)
{
    TempDir dir;
    // The file playtest reads when no --file is given. It is a good one, so the cases without
    // --file can fail only through their arguments.
    dir.write("talvo.dat", levelFileBytes(tenOf(straightCorridor())));
    dir.write("short.dat", std::vector<unsigned char>(size_t(kLevelFileSize) - 1, 15));
    dir.write("one.dat", levelFileBytes({straightCorridor()}));
    struct Case
    {
        const char *arguments;
        int status;
        const char *says;
    };
    // As with the other commands, 2 means a bad argument and 1 a bad file. A level of -1 is
    // reported as an unknown option because of its leading dash, while the -5 after --flights is
    // taken as that option's value.
    const Case cases[] = {
        {"playtest --flights 1 --player pro", 2,
         "--player needs novice, casual, expert or oracle, not pro"},
        {"playtest --flights 1 10", 2, "no level 10: levels are 0 to 9"},
        {"playtest --flights 1 -1", 2, "unknown option -1"},
        {"playtest --flights 0", 2, "--flights needs a number of flights of at least 1"},
        {"playtest --flights -5", 2, "--flights needs a number of flights of at least 1"},
        {"playtest --flights 1 --seed x", 2, "--seed needs a whole number"},
        {"playtest --flights 1 --file absent.dat", 1, "absent.dat: no such file"},
        {"playtest --flights 1 --file short.dat", 1, "4369 bytes is not a whole number"},
        {"playtest --flights 1 --file one.dat", 1, "one.dat: 437 bytes; the game reads 10 levels"},
    };
    for (const Case &c : cases) {
        // Every case also asks for a chart, heat maps and a table, so a tool that created its
        // outputs before checking its input would leave one behind.
        const ToolRun run =
            runTool(dir, std::string(c.arguments) +
                             " --chart chart.png --heatmap maps --markdown table.md");
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments << ":\n" << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("chart.png"))) << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(dir.file("maps"))) << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(dir.file("table.md"))) << c.arguments;
        // The complaint belongs on the error stream; nothing that looks like a result may be
        // printed.
        EXPECT_TRUE(run.out.empty()) << c.arguments;
    }
}

// A level without its goal pad cannot end: the playtest says so instead of flying every flight
// into the time limit.
TEST(Tool, PlaytestRefusesALevelThatFailsThePadRules)
{
    TempDir dir;
    auto levels = tenOf(straightCorridor());
    // Built like the straight corridor but without goalPad().
    levels[4] = FixtureMap().open(1, 8, 21, 9).startPad(3, 9);
    dir.write("talvo.dat", levelFileBytes(levels));
    // Level 3 is good, yet the whole run is refused because level 4 was chosen too, and no table
    // is written for the level that could have flown.
    const ToolRun run = runTool(dir, "playtest 3 4 --flights 2 --player oracle --markdown t.md");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("talvo.dat: level 4: no goal pad"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.md")));
    // The other levels still fly.
    EXPECT_EQ(runTool(dir, "playtest 3 --flights 2 --player oracle").status, 0);
}

TEST(Tool, PlaytestReportsWritesTheChartTheHeatMapsAndTheTable)
{
    TempDir dir;
    dir.write("talvo.dat", levelFileBytes(tenOf(straightCorridor())));
    // Options that name players add up when repeated, and the table lists the players in the order
    // given. Two levels that are not neighbours show that the numbers are taken as a choice, not
    // as a range.
    const ToolRun run = runTool(dir, "playtest 1 3 --player oracle --player casual --flights 3 "
                                     "--seed 12 --chart chart.png --heatmap maps "
                                     "--markdown new/dir/table.md --json out/table.json");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("oracle: reaction 0 ticks (0 ms), timing error sd 0 ticks, no key-rate "
                           "limit, sees every bot"),
              std::string::npos)
        << run.out;
    // The times follow from a tick of 30 ms: 8 ticks are 240 ms.
    EXPECT_NE(run.out.find("casual: reaction 8 ticks (240 ms), timing error sd 2 ticks, at most 6 "
                           "presses/s, sees what the sensor shows"),
              std::string::npos);
    // The three grades are sensor, fuel and shield, as the JSON below spells out: 0, 6 and 6 are
    // the starting grades.
    EXPECT_NE(run.out.find("    1   0/6/6        3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("    3   0/6/6        3"), std::string::npos) << run.out;
    const QImage chart(QString::fromStdString(dir.file("chart.png").string()));
    // QImage is null both for a missing file and for one it cannot decode, so this checks that a
    // real picture was written.
    EXPECT_FALSE(chart.isNull());
    for (const char *name : {"maps/level1.png", "maps/level3.png"}) {
        const QImage map(QString::fromStdString(dir.file(name).string()));
        EXPECT_EQ(map.size(), QSize(kFieldWidth, kFieldHeight - kPresentedTop)) << name;
    }
    // Level 0 was not chosen, so it gets no heat map.
    EXPECT_FALSE(std::filesystem::exists(dir.file("maps/level0.png")));
    // The Markdown and the JSON go into directories that did not exist yet.
    const std::string table = talvo::test::readFileText(dir.file("new/dir/table.md"));
    // Hashes the same bytes that were written to talvo.dat, so the table must name the very file
    // it was measured on.
    const std::string hash = "sha256 " + sha256Of(levelFileBytes(tenOf(straightCorridor())));
    // The players' behaviour on all ten levels of the file, on the run's seed and grades.
    const std::string digest = digestText(behaviourDigest(tenOf(straightCorridor()), 12, false));
    // Searching backwards from position 0 can match only at the start, so this demands that the
    // table begins with exactly this text. The heading has a column of losses for casual but none
    // for oracle.
    EXPECT_EQ(table.rfind("Measured with seed 12, 3 flights per level and player, starting grades, "
                          "level file " +
                              hash + ", behaviour digest " + digest +
                              ".\n\n| Level | oracle | casual | casual, lost to the time "
                              "limit / out of fuel / a wall / bots, % of all flights |",
                          0),
              0u)
        << table;
    // Just the start of the row is compared, which leaves the measured results open.
    EXPECT_NE(table.find("\n| 3 | "), std::string::npos) << table;
    const std::string json = talvo::test::readFileText(dir.file("out/table.json"));
    EXPECT_NE(json.find("\"seed\": 12,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"behaviourDigest\": \"" + digest + "\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"name\": \"casual\", \"reaction\": 8, \"timingSd\": 2"),
              std::string::npos)
        << json;
    // The text stops before the number of wins, so a change in how the players fly does not break
    // this check of the layout.
    EXPECT_NE(json.find("{\"level\": 3, \"grades\": {\"sensor\": 0, \"fuel\": 6, \"shield\": 6}, "
                        "\"flights\": 3, \"wins\": "),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"lost\": {\"time limit\": 0, \"out of fuel\": "), std::string::npos)
        << json;
}

TEST(Tool, CheckFailsOnABrokenLevelAndSaysWhere)
{
    TempDir dir;
    auto levels = tenOf(straightCorridor());
    // Columns run from 0 to 22, so column 22 is the outermost one, and opening it at row 9 lets
    // the corridor run straight off the map.
    levels[3] = FixtureMap(straightCorridor()).open(21, 9, 22, 9); // a hole in the east frame
    dir.write("talvo.dat", levelFileBytes(levels));

    // Without --file, check reads talvo.dat in the directory it runs in.
    const ToolRun run = runTool(dir, "check");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("talvo.dat: level 3, column 22, row 9: the vessel can leave the "
                           "playfield from here"),
              std::string::npos)
        << run.err;
    // The table still lists every level.
    EXPECT_NE(run.out.find("    9       1    383    31  52 px at column"), std::string::npos)
        << run.out;
}

TEST(Tool, CheckPassesGoodLevels)
{
    TempDir dir;
    dir.write("levels.dat", levelFileBytes(tenOf(straightCorridor())));
    const ToolRun run = runTool(dir, "check --file levels.dat");
    EXPECT_EQ(run.status, 0) << run.err;
    // The header and the first row are matched as one text, which also fixes their order. The
    // narrowest passage is the corridor's height: two tiles of 26 pixels are 52.
    EXPECT_NE(run.out.find("level  pushes  ticks  bots  narrowest passage\n"
                           "    0       1    383    16  52 px at column"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("all 10 levels pass"), std::string::npos);
}

TEST(Tool, SolvePrintsThePressesAndTheReplay)
{
    TempDir dir;
    // An L-shaped way: right along rows 8 and 9, then down columns 18 and 19 to a goal around the
    // corner (494, 416). It needs a turn, so more than one press gets printed.
    dir.write(
        "one.dat",
        levelFileBytes(
            {FixtureMap().open(1, 8, 19, 9).open(18, 8, 19, 17).startPad(3, 9).goalPad(19, 16)}));
    const ToolRun run = runTool(dir, "solve 0 --file one.dat");
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole output is compared, so any change to the wording, the route or its timing shows
    // here. The replay line repeats the listed presses as tick and key code: 39 is Right, 40 Down
    // and 37 Left.
    EXPECT_EQ(run.out, "level 0, fuel grade 6: 150 fuel, turbo off\n"
                       "route: 3 pushes, 538 ticks\n"
                       "tick     0: Right\n"
                       "tick   364: Down\n"
                       "tick   417: Left\n"
                       "tick   538: goal\n"
                       "replay: {KeyPress{0, 39}, KeyPress{364, 40}, KeyPress{417, 37}}\n");

    // Column 11 stays closed in every row, between the start on the left and the goal on the
    // right.
    dir.write(
        "sealed.dat",
        levelFileBytes(
            {FixtureMap().open(1, 2, 10, 17).open(12, 2, 21, 17).startPad(4, 5).goalPad(17, 14)}));
    // Grade 3 gives 600 fuel where grade 6 gave 150, so the missing route is due to the wall and
    // not to a small tank.
    const ToolRun none = runTool(dir, "solve 0 --file sealed.dat --fuel-grade 3");
    // Finding no route gives status 1, but the answer is still a result and goes to the normal
    // output.
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("600 fuel, turbo on\nno route reaches the goal"), std::string::npos)
        << none.out;
}

TEST(Tool, RenderWritesThePictureWithTheRoute)
{
    TempDir dir;
    dir.write("talvo.dat", levelFileBytes(tenOf(straightCorridor())));
    const ToolRun run = runTool(dir, "render 4 level4.png --route");
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage picture(QString::fromStdString(dir.file("level4.png").string()));
    EXPECT_EQ(picture.size(), QSize(kFieldWidth, kFieldHeight - kPresentedTop));
    // The picture leaves out the top kPresentedTop rows of the field, so a field height must be
    // reduced by that much. The point lies between the pads, at x 78 and 468, and inside the
    // corridor, which covers y 208 to 259, where the straight route has to pass.
    EXPECT_EQ(picture.pixel(300, 233 - kPresentedTop), kRouteColour);

    // Unlike the Markdown and JSON outputs of playtest, render does not create missing
    // directories; it reports the path and fails.
    const ToolRun nowhere = runTool(dir, "render 4 no/such/dir/level4.png");
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.err.find("no/such/dir/level4.png: cannot write it"), std::string::npos);
}

} // namespace
} // namespace talvo::levels
