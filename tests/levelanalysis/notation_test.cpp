// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelanalysis/notation.h"

#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

// Repeats one tile kColumns times, so a two-character tile gives the 46 characters a row must
// have; a tile of another length gives a row the parser refuses.
std::string rowOf(const std::string &tile)
{
    std::string row;
    for (int c = 0; c < kColumns; ++c)
        row += tile;
    return row;
}

// The valid map the fault tests start from: with all kRows rows of good tiles, an error can only
// come from the row a test changes.
std::vector<std::string> floorRows()
{
    return std::vector<std::string>(size_t(kRows), rowOf(".."));
}

// A comment and a blank line, then the rows.
std::string source(const std::vector<std::string> &rows)
{
    std::string text = "; a level\n\n";
    for (const std::string &row : rows)
        text += row + "\n";
    return text;
}

// The index is not checked, so replacedRow must be below kRows. The replacement may have any
// length, which is how rows of the wrong width are made.
std::string sourceWith(size_t replacedRow, const std::string &replacement)
{
    auto rows = floorRows();
    rows[replacedRow] = replacement;
    return source(rows);
}

TEST(Notation, EveryCodeReadsBackFromItsGlyph)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int code = 0; code < 256; ++code) {
        const std::string glyph = tileGlyph(uint8_t(code));
        // Asserted, not just expected, because the next line reads both characters.
        ASSERT_EQ(glyph.size(), 2u) << code;
        EXPECT_EQ(tileCode(glyph[0], glyph[1]), uint8_t(code)) << glyph;
    }
}

TEST(Notation, PicturesAndHexDigits)
{
    struct Case
    {
        const char *pair;
        std::optional<uint8_t> code;
    };
    // A code may have two spellings: ".." and "0f" are both 15. Hex digits count in either case,
    // so "aB" is 10 * 16 + 11 = 171. Characters that occur in pictures do not make a tile in every
    // pairing: "_^" and "S." are refused.
    const Case cases[] = {
        {"..", 15},
        {"##", 14},
        {"__", 2},
        {"^^", 6},
        {".#", 10},
        {"#.", 11},
        {"._", 0},
        {"_.", 1},
        {".^", 4},
        {"^.", 5},
        {"#^", 8},
        {"^#", 9},
        {"#_", 12},
        {"_#", 13},
        {"**", 3},
        {"()", 7},
        {"S/", 21},
        {"G/", 23},
        {"/S", 16},
        {"\\G", 22},
        {"0f", 15},
        {"FF", 255},
        {"aB", 171},
        {"18", 24},
        {"x.", std::nullopt},
        {"g0", std::nullopt},
        {"_^", std::nullopt},
        {"  ", std::nullopt},
        {"S.", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tileCode(c.pair[0], c.pair[1]), c.code) << c.pair;
    }
}

TEST(Notation, FormattedMapParsesBackToEveryByte)
{
    TileMap map;
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = uint8_t((i * 37 + 11) % 256);
    // Every code once at least: 437 cells, and 37 is coprime to 256.
    const std::string text = formatLevelText(map, "every byte");
    const ParsedLevel parsed = parseLevelText(text, "every.txt");
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front().text();
    EXPECT_EQ(parsed.map, map);
}

// A source's own comment lines above the legend come back as its header, and a map written under
// them reads back and keeps them; a text without the legend has none.
TEST(Notation, ASourcesHeaderIsTheCommentsAboveTheLegend)
{
    const std::string header = "; SPDX-License-Identifier: GPL-3.0-or-later\n"
                               "; Talvo level 7: Corridors\n"
                               "; A maze of corridors; one tile wide.\n";
    TileMap map;
    map.fill(15);
    map[100] = 7;
    const std::string text = formatLevelTextUnder(header, map);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check. The bare ";" line parts the header from the legend and is not in the header read back
    // below.
    EXPECT_EQ(text.rfind(header + ";\n; Two characters per tile", 0), 0u) << text;
    EXPECT_EQ(levelSourceHeader(text), header);
    EXPECT_EQ(parseLevelText(text, "level7.txt").map, map);
    // The title formatLevelText writes is a header of one line.
    EXPECT_EQ(levelSourceHeader(formatLevelText(map, "level 3, from the editor")),
              "; level 3, from the editor\n");
    // No legend, or a map line before it: no header.
    EXPECT_EQ(levelSourceHeader("; a note\n; another\n"), "");
    EXPECT_EQ(levelSourceHeader("; a note\n  ....\n; Two characters per tile, one for each half "
                                "(left, right):\n"),
              "");
}

TEST(Notation, RowsAreReadAsTheyLookWithCommentsAndBlanksAround)
{
    std::string text = "; title\n   \n";
    for (int r = 0; r < kRows; ++r) {
        std::string row = rowOf("..");
        // Four characters from offset 14 cover two tiles: "/S" is code 16 in column 7 and "S\" is
        // code 17 in column 8.
        if (r == 4)
            row.replace(2 * 7, 4, "/SS\\"); // columns 7 and 8
        // Tab and space before the row, a comment after it and a CRLF ending must all stay out of
        // the row's 46 characters.
        text += "\t  " + row + "   ; row " + std::to_string(r) + "\r\n";
    }
    const ParsedLevel parsed = parseLevelText(text, "x.txt");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().text();
    EXPECT_EQ(parsed.map[size_t(mapIndex(7, 4))], 16);
    EXPECT_EQ(parsed.map[size_t(mapIndex(8, 4))], 17);
    EXPECT_EQ(parsed.map[size_t(mapIndex(8, 5))], kTileFloor);
}

TEST(Notation, ErrorsSayWhereAndWhatWasExpected)
{
    struct Case
    {
        const char *name;
        std::string text;
        int line;
        // Counted from 1 in characters of the line, indent included: tile 5 starts at 2 * 5 + 1 =
        // 11. A short row is reported just past its end, 44 + 1 = 45, and a long one at its first
        // surplus character, 2 + 46 + 1 = 49.
        int column;
        const char *says;
    };
    std::string badTile = rowOf("..");
    badTile.replace(2 * 5, 2, "x.");
    std::string oddTile = rowOf("..");
    // The second byte is not printable ASCII, and the message is expected to spell it out as \xc3.
    oddTile.replace(2 * 22, 2, ".\xc3");
    auto twenty = floorRows();
    twenty.push_back(rowOf("##"));
    std::string fewRows = "; short\n" + rowOf("..") + "\n" + rowOf("..") + "\n";

    const Case cases[] = {
        // Row 3 is on line 3 + 3 (a comment and a blank line come first).
        {"short row", sourceWith(3, rowOf("..").substr(2)), 6, 45,
         "row 3 has 44 characters; expected 46 (23 tiles of two)"},
        {"long row", sourceWith(3, "  " + rowOf("..") + ".."), 6, 49,
         "row 3 has 48 characters; expected 46"},
        {"unknown tile", sourceWith(7, badTile), 10, 11, "unknown tile \"x.\" in column 5"},
        {"control byte", sourceWith(0, oddTile), 3, 45, "unknown tile \".\\xc3\" in column 22"},
        {"too many rows", source(twenty), 22, 1, "a map has 19 rows; this line would be row 19"},
        {"too few rows", fewRows, 3, 1, "the map ends after 2 rows; expected 19"},
        {"empty", "", 1, 1, "the map ends after 0 rows; expected 19"},
    };
    for (const Case &c : cases) {
        const ParsedLevel parsed = parseLevelText(c.text, "bad.txt");
        // Exactly one error: a row of the wrong width still counts as a row, so no complaint about
        // too few rows follows. A failure here ends the whole test, leaving the later cases unrun.
        ASSERT_EQ(parsed.errors.size(), 1u) << c.name;
        const SourceError &error = parsed.errors.front();
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_EQ(error.column, c.column) << c.name;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.name << ": " << error.text();
        EXPECT_EQ(error.text().rfind("bad.txt:" + std::to_string(c.line) + ":" +
                                         std::to_string(c.column) + ": ",
                                     0),
                  0u)
            << c.name;
    }
}

TEST(Notation, EveryFaultOfASourceIsReported)
{
    auto rows = floorRows();
    rows[1] = "..";
    rows[5].replace(0, 2, "??");
    // A second bad tile in the same row shows that parsing goes on past the first one.
    rows[5].replace(2 * 9, 2, "ZZ");
    const ParsedLevel parsed = parseLevelText(source(rows), "bad.txt");
    // One error for the short row and two for row 5, in source order; the checks below index them
    // by that order.
    ASSERT_EQ(parsed.errors.size(), 3u);
    EXPECT_NE(parsed.errors[0].message.find("row 1 has 2 characters"), std::string::npos);
    EXPECT_NE(parsed.errors[1].message.find("\"??\" in column 0"), std::string::npos);
    EXPECT_NE(parsed.errors[2].message.find("\"ZZ\" in column 9"), std::string::npos);
}

} // namespace
} // namespace talvo::levels
