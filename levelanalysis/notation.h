// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/tiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo::levels {

// A level source shows the map as 19 lines of 23 tiles, two characters per tile: one for the
// tile's left half and one for its right half, so a line reads like the picture it stands for.
inline constexpr int kCharsPerTile = 2;
inline constexpr int kRowChars = kColumns * kCharsPerTile; // 46
inline constexpr char kCommentChar = ';';

// The two characters a tile code is written with: its picture for codes 0..23, two lower-case
// hex digits for the rest.
std::string tileGlyph(uint8_t code);

// A tile as a message names it, for a reader of the notation and a designer in the editor alike:
// its glyph and what it is, as in "/S (start pad, upper left)" or "2a (code 42)".
std::string tileWords(uint8_t code);

// The code two characters stand for: a picture, or two hex digits of either case (so every code,
// 0..23 included, can also be written in hex).
std::optional<uint8_t> tileCode(char left, char right);

// A fault in a level source, at a 1-based line and column.
struct SourceError
{
    std::string path;
    int line = 0;
    int column = 0;
    std::string message;

    std::string text() const; // "path:line:column: message"
};

struct ParsedLevel
{
    TileMap map{};
    std::vector<SourceError> errors; // empty when the map is complete
};

// Reads a level source: lines that are blank or start with ';' are comments, and a ';' after the
// map characters starts a comment too; leading and trailing blanks are ignored.
ParsedLevel parseLevelText(std::string_view text, const std::string &path);

// Writes a level source that parseLevelText reads back into the same map, with the legend, a
// column ruler and row numbers in comments.
std::string formatLevelText(const TileMap &map, const std::string &title);
// The same under a header of comment lines (each "; ..." and a line feed) instead of a title.
std::string formatLevelTextUnder(const std::string &header, const TileMap &map);
// A level source's own comment lines above the legend formatLevelText writes (its title, what
// the level is and why it is so), each with its line feed; empty when the text does not start
// with comments that lead to that legend.
std::string levelSourceHeader(std::string_view text);

} // namespace talvo::levels
