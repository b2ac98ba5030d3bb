// SPDX-License-Identifier: GPL-3.0-or-later
// The level notation over arbitrary text, as the level compiler and the editor's Import Level read
// it. A source gives either faults, each at a line and column that exist in the text, or a whole
// map; a map written with formatLevelText reads back the same, and an import changes the level
// exactly when the text is a whole map, as one edit that undo takes back. The first 437 bytes,
// taken as a map, also make the round trip through the notation.
#include "editor/leveldocument.h"
#include "levelanalysis/notation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {
namespace {

const std::string kPath = "fuzz/level.txt";
constexpr int32_t kSlot = 4;

size_t g_size = 0; // the input's length, for the report

void check(bool ok, const char *what)
{
    if (ok)
        return;
    std::fprintf(stderr, "broken invariant: %s (text of %zu bytes)\n", what, g_size);
    std::abort();
}

// The text's lines, without their line breaks.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t pos = 0;
    for (;;) {
        const size_t end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end == std::string_view::npos ? end : end - pos));
        if (end == std::string_view::npos)
            return lines;
        pos = end + 1;
    }
}

// A map written out and read back is the same map, and writing that again gives the same text.
void checkRoundTrip(const TileMap &map)
{
    const std::string text = levels::formatLevelText(map, "round trip");
    const levels::ParsedLevel again = levels::parseLevelText(text, kPath);
    check(again.errors.empty(), "a written map reads without faults");
    check(again.map == map, "a written map reads back the same");
    check(levels::formatLevelText(again.map, "round trip") == text, "writing is repeatable");
}

void checkFaults(const levels::ParsedLevel &parsed, std::string_view text)
{
    const std::vector<std::string_view> lines = linesOf(text);
    for (const levels::SourceError &error : parsed.errors) {
        check(error.path == kPath, "a fault names the source");
        check(!error.message.empty(), "a fault says what is wrong");
        check(error.line >= 1 && size_t(error.line) <= lines.size(), "a fault is on a line");
        // At a character of the line, or just after its last.
        check(error.column >= 1 && size_t(error.column) <= lines[size_t(error.line - 1)].size() + 1,
              "a fault is at a column of its line");
        check(error.text().starts_with(kPath + ":" + std::to_string(error.line) + ":" +
                                       std::to_string(error.column) + ": "),
              "a fault's text starts with its place");
    }
}

// Import Level into a new set: the map as one edit, or faults and nothing changed.
void checkImport(const levels::ParsedLevel &parsed, std::string_view text)
{
    static const editor::LevelDocument fresh; // a new set, built once
    editor::LevelDocument document = fresh;
    const TileMap before = document.level(kSlot);
    const std::vector<std::string> faults = document.importLevel(kSlot, text, kPath);
    check(faults.size() == parsed.errors.size(), "an import reports every fault");
    for (size_t i = 0; i < faults.size(); ++i)
        check(faults[i] == parsed.errors[i].text(), "an import reports the faults as they are");
    if (!faults.empty()) {
        check(document.level(kSlot) == before && !document.canUndo(),
              "a faulty import changes nothing");
        return;
    }
    check(document.level(kSlot) == parsed.map, "an import puts the map in its slot");
    if (parsed.map != before) {
        check(document.modified() && document.undo() == kSlot, "an import is one edit");
        check(document.level(kSlot) == before && !document.modified() && !document.canUndo(),
              "undo takes the import back, all of it");
    }
}

} // namespace
} // namespace talvo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace talvo;
    g_size = size;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const levels::ParsedLevel parsed = levels::parseLevelText(text, kPath);
    checkFaults(parsed, text);
    if (parsed.errors.empty())
        checkRoundTrip(parsed.map);
    checkImport(parsed, text);

    if (size >= size_t(kMapCells)) {
        TileMap map;
        std::memcpy(map.data(), data, map.size());
        checkRoundTrip(map);
    }
    return 0;
}
