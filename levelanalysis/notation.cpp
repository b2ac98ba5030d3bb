// SPDX-License-Identifier: GPL-3.0-or-later
#include "notation.h"

#include <array>
#include <cstdio>

namespace talvo::levels {

namespace {

// The digit's value, 0 to 15, or -1 for any other character. Callers test for the sign, since 0 is
// a valid digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The carriage return counts as blank so that a source with CRLF line ends reads the same:
// nextLine cuts at the line feed only and leaves the '\r' on the line.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Quotes source characters so that a stray control or UTF-8 byte shows as itself.
std::string quoted(std::string_view chars)
{
    std::string out = "\"";
    for (const char c : chars) {
        // Where char is signed, a byte such as 0xC3 is negative and would widen to a large number
        // in the format below; as unsigned it prints as \xc3.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The raw string opens with a bare ";" line, and levelSourceHeader counts on that: it skips those
// two bytes and takes the next line as the mark that ends a source's own header. If that next line
// is reworded, headers above the old wording are no longer found.
constexpr const char *kLegend = R"(;
; Two characters per tile, one for each half (left, right):
;   .  open   #  grey   _  grey lower quarter   ^  grey upper quarter
;   ..  floor (15)                 ##  looks solid but is free (14)
;   __ ^^ .# #.  half walls (2 6 10 11)
;   ._ _. .^ ^.  quarter walls (0 1 4 5), e.g. ._ _. over .^ ^. is one square pillar
;   #^ ^# #_ _#  three-quarter walls (8 9 12 13)
;   **  beacon (3): every bot shows as a blip    ()  haven (7): bots do no harm
;   /S S\ over \S S/  start pad (16 17 20 21), the vessel starts at its centre
;   /G G\ over \G G/  goal pad (18 19 22 23), reach its centre to win
;   two hex digits: any code 00..ff; 18..ff (24..255) are free and show the tile before them
; Half and three-quarter walls stop the vessel wherever its centre enters the tile, a quarter
; wall everywhere but its open corner. Row 0 is never shown.
;
)";

} // namespace

std::string tileGlyph(uint8_t code)
{
    // The code is used as the index, so kTileKinds must hold its entries in code order, from 0
    // without gaps.
    if (code < kTilePictures)
        return std::string(kTileKinds[code].glyph);
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02x", unsigned(code));
    return buf;
}

std::string tileWords(uint8_t code)
{
    const std::string what =
        code < kTilePictures ? std::string(kTileKinds[code].name) : "code " + std::to_string(code);
    return tileGlyph(code) + " (" + what + ")";
}

// Hex is tried first, so a picture made of two hex digits could never be read back. '2' and 'a'
// give 2 * 16 + 10 = 42; the highest pair, "ff", gives 255 and still fits the byte.
std::optional<uint8_t> tileCode(char left, char right)
{
    const int high = hexValue(left);
    const int low = hexValue(right);
    if (high >= 0 && low >= 0)
        return uint8_t(high * 16 + low);
    const char pair[2] = {left, right};
    for (const TileKind &kind : kTileKinds) {
        if (kind.glyph == std::string_view(pair, 2))
            return kind.code;
    }
    return std::nullopt;
}

std::string SourceError::text() const
{
    return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

namespace {

// The line that starts at `pos`, without its newline; `pos` moves on to the next line.
std::string_view nextLine(std::string_view text, size_t &pos)
{
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
        end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // After a last line without a newline, `pos` ends one past the text's size, where substr would
    // throw. The caller must therefore test `pos` against the size before each call.
    pos = end + 1;
    return line;
}

// What a line holds once its comment and the blanks around it are gone, and the column (from 1)
// it starts at. Empty for a blank or comment line.
struct LineContent
{
    std::string_view cells;
    int column = 1;
};

// The comment is cut off first, then blanks are trimmed from both ends of what is left. The column
// counts bytes, a tab as one: for "  .. ; x" the cells are ".." and the column is 3, which lets
// readRow turn an offset in the cells into a column of the source line.
LineContent lineContent(std::string_view line)
{
    size_t last = line.find(kCommentChar);
    if (last == std::string_view::npos)
        last = line.size();
    size_t first = 0;
    while (first < last && isBlank(line[first]))
        ++first;
    while (last > first && isBlank(line[last - 1]))
        --last;
    return {line.substr(first, last - first), int(first) + 1};
}

void addError(ParsedLevel &parsed, const std::string &path, int line, int column,
              std::string message)
{
    parsed.errors.push_back({path, line, column, std::move(message)});
}

// Reads one map row, two characters a tile, into the map; reports a row of the wrong length or
// each tile it does not know.
void readRow(ParsedLevel &parsed, const std::string &path, int lineNo, const LineContent &content,
             int row)
{
    const std::string_view cells = content.cells;
    if (cells.size() != size_t(kRowChars)) {
        // Points at the first character too many, or just past the end of a short row. With the
        // cells starting in column 3, a row of 44 characters is reported at column 47 and one of
        // 48 at column 49.
        const size_t at = std::min(cells.size(), size_t(kRowChars));
        addError(parsed, path, lineNo, content.column + int(at),
                 "row " + std::to_string(row) + " has " + std::to_string(cells.size()) +
                     " characters; expected " + std::to_string(kRowChars) + " (" +
                     std::to_string(kColumns) + " tiles of two)");
        // Nothing of a row of the wrong length is stored, as one missing character would shift the
        // tiles after it. Its cells keep the floor that parseLevelText filled in.
        return;
    }
    for (int c = 0; c < kColumns; ++c) {
        const size_t i = size_t(c * kCharsPerTile);
        const auto code = tileCode(cells[i], cells[i + 1]);
        if (!code) {
            addError(parsed, path, lineNo, content.column + int(i),
                     "unknown tile " + quoted(cells.substr(i, 2)) + " in column " +
                         std::to_string(c) +
                         "; expected two characters of the legend (such as "
                         "\"..\", \"__\", \".#\", \"._\") or two hex digits");
            // Goes on with the next tile, so one pass reports all the unknown tiles of a row.
            continue;
        }
        parsed.map[size_t(mapIndex(c, row))] = *code;
    }
}

} // namespace

// Takes the text line by line, numbers the lines that have cells as map rows, and collects faults
// instead of stopping at the first. The map is filled in even when there are errors, so a caller
// must look at `errors` before using it.
ParsedLevel parseLevelText(std::string_view text, const std::string &path)
{
    ParsedLevel parsed;
    parsed.map.fill(kTileFloor);
    int rows = 0;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const LineContent content = lineContent(nextLine(text, pos));
        ++lineNo;
        if (content.cells.empty())
            continue;
        // A row counts even when readRow rejects it, so one bad row does not also shift the
        // numbers of the rows below it or make the map seem too short.
        const int row = rows++;
        // Equality, not >=: only the first surplus row is reported. Those after it match neither
        // this test nor the one below and are passed over.
        if (row == kRows) {
            addError(parsed, path, lineNo, content.column,
                     "a map has " + std::to_string(kRows) + " rows; this line would be row " +
                         std::to_string(kRows) + " (comment lines start with ';')");
            continue;
        }
        if (row < kRows)
            readRow(parsed, path, lineNo, content, row);
    }
    if (rows < kRows) {
        addError(parsed, path, std::max(lineNo, 1), 1,
                 "the map ends after " + std::to_string(rows) + " rows; expected " +
                     std::to_string(kRows));
    }
    return parsed;
}

// Gathers comment lines until one equals the legend's first line byte for byte. A blank line or a
// map row met before that makes the result empty, whatever was gathered so far.
std::string levelSourceHeader(std::string_view text)
{
    // The legend's first line after its opening ";": where a source's own words end.
    const std::string_view legend =
        std::string_view(kLegend).substr(2, std::string_view(kLegend).find('\n', 2) - 2);
    std::string header;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (line.empty() || line.front() != ';')
            return {};
        if (line == legend) {
            // The legend opens with a line of its own, which the header ended with.
            if (header == ";\n" || header.ends_with("\n;\n"))
                header.resize(header.size() - 2);
            return header;
        }
        header += std::string(line) + "\n";
        at = end + 1;
    }
    return {};
}

// The title must be a single line: whatever follows a line feed in it would stand outside the
// comment and be read as a map row.
std::string formatLevelText(const TileMap &map, const std::string &title)
{
    return formatLevelTextUnder("; " + title + "\n", map);
}

// The header must be empty or end with a line feed, or the legend's opening ";" would run on into
// its last line. levelSourceHeader drops that ";" and it is written again here, so a header taken
// from a source and reused does not grow with each save.
std::string formatLevelTextUnder(const std::string &header, const TileMap &map)
{
    std::string out = header + kLegend;
    // The ruler lines up with the map, which is indented by two blanks.
    std::string tens = "; ";
    std::string units = "; ";
    for (int c = 0; c < kColumns; ++c) {
        // Each digit stands over the left character of its tile, with a blank over the right one.
        // Column 12 shows 1 above 2; columns below 10 have no tens digit.
        tens += c >= 10 ? char('0' + c / 10) : ' ';
        tens += ' ';
        units += char('0' + c % 10);
        units += ' ';
    }
    while (!tens.empty() && tens.back() == ' ')
        tens.pop_back();
    units.pop_back();
    out += tens + "\n" + units + "\n";
    for (int r = 0; r < kRows; ++r) {
        out += "  ";
        for (int c = 0; c < kColumns; ++c)
            out += tileGlyph(map[size_t(mapIndex(c, r))]);
        out += "  ; " + std::to_string(r) + "\n";
    }
    return out;
}

} // namespace talvo::levels
