// SPDX-License-Identifier: GPL-3.0-or-later
// The README's playtest tables against the level file the build makes.
#include "readmetable.h"
#include "support/tempdir.h"

#include <QCryptographicHash>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace talvo::levels {
namespace {

using namespace test;

// A map changed without measuring its table again leaves the README's figures about levels
// that no longer ship: the table's stamp must name the built level file.
TEST(Readme, PlaytestTableIsOfTheLevelFileBuilt)
{
    const std::string stamp = stamped(readmePlaytestTable(), "level file sha256 ", 64);
    ASSERT_EQ(stamp.size(), 64u) << "the table carries no stamp";

    const std::string bytes = talvo::test::readFileText(TALVO_LEVEL_FILE);
    ASSERT_FALSE(bytes.empty());
    const std::string built =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                 QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    EXPECT_EQ(stamp, built) << "levels changed since the README's playtest table was measured: "
                               "run make playtest";
}

struct Rate
{
    double percent = 0;
    double low = 0;
    double high = 0;
};

// The rates of the table's first four players on each level ("95.5 % (94.0–96.6)"), and the
// casual player's share of flights lost to the time limit.
struct CurveRow
{
    std::array<Rate, 4> players; // novice, casual, expert, oracle
    double casualTimeLimit = 0;
};

std::vector<CurveRow> curveRows(const std::string &table)
{
    std::vector<CurveRow> rows;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        CurveRow row;
        int level = -1;
        const char *at = line.c_str();
        int used = 0;
        if (std::sscanf(at, "| %d |%n", &level, &used) != 1 || level != int(rows.size()))
            continue;
        at += used;
        for (Rate &rate : row.players) {
            // The interval's dash is an en dash, three bytes in UTF-8.
            if (std::sscanf(at, " %lf %% (%lf\xe2\x80\x93%lf) |%n", &rate.percent, &rate.low,
                            &rate.high, &used) != 3)
                return rows;
            at += used;
        }
        if (std::sscanf(at, " %lf /", &row.casualTimeLimit) != 1)
            return rows;
        rows.push_back(row);
    }
    return rows;
}

// The shipped curve as the README measured it meets its targets: the oracle and the expert win
// nearly everywhere, the casual player and the novice start high, end within their band and fall
// from each level to the next without a cliff.
TEST(Readme, PlaytestTableMeetsTheCurveTargets)
{
    const std::vector<CurveRow> rows = curveRows(readmePlaytestTable());
    ASSERT_EQ(rows.size(), 10u) << "the table's rows could not be read";
    enum { kNovice, kCasual, kExpert, kOracle };
    for (size_t level = 0; level < rows.size(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GE(rows[level].players[kOracle].percent, 99.0);
        EXPECT_GE(rows[level].players[kExpert].percent, 90.0);
        EXPECT_EQ(rows[level].casualTimeLimit, 0.0);
    }
    EXPECT_GE(rows[0].players[kCasual].percent, 95.0);
    EXPECT_GE(rows[9].players[kCasual].percent, 25.0);
    EXPECT_LE(rows[9].players[kCasual].percent, 60.0);
    EXPECT_GE(rows[0].players[kNovice].percent, 80.0);
    EXPECT_GE(rows[1].players[kNovice].percent, 60.0);
    for (const int player : {kNovice, kCasual}) {
        for (size_t level = 1; level < rows.size(); ++level) {
            SCOPED_TRACE("player " + std::to_string(player) + ", level " + std::to_string(level));
            const Rate &before = rows[level - 1].players[size_t(player)];
            const Rate &after = rows[level].players[size_t(player)];
            EXPECT_LE(after.low, before.high) << "a rise beyond the intervals";
            EXPECT_LE(before.percent - after.percent, 15.0) << "a cliff";
        }
    }
}

} // namespace
} // namespace talvo::levels
