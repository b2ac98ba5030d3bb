// SPDX-License-Identifier: GPL-3.0-or-later
// A level set from arbitrary file contents, as the level editor opens it: parseLevelSet over the
// bytes, the editor's rule of ten levels, then what the editor does with a set it opened: the pad
// rules of every level (it asks whether any level has both pads), its editing model, and each
// level exported in the level notation and imported into a new set, then undone.
//
// Whole records become exactly that many levels equal to their bytes; anything else is refused
// with a message that names the file, and no levels.
#include "editor/editableset.h"
#include "editor/leveldocument.h"
#include "levelanalysis/levelcheck.h"
#include "levelanalysis/levelset.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

namespace talvo {
namespace {

const std::string kPath = "fuzz/levels.dat";

size_t g_size = 0; // the input's length, for the report

void check(bool ok, const char *what)
{
    if (ok)
        return;
    std::fprintf(stderr, "broken invariant: %s (file of %zu bytes)\n", what, g_size);
    std::abort();
}

// A reason for the path: "PATH: " and some words.
bool namesThePath(const std::string &error)
{
    return error.size() > kPath.size() + 2 && error.starts_with(kPath + ": ");
}

// Whether the map holds one whole pad of these four codes, counted cell by cell: each code once,
// as a square of two by two whose top row is not row 0.
bool hasOneWholePad(const TileMap &map, const std::array<uint8_t, 4> &codes)
{
    std::array<int32_t, 4> count{};
    std::array<int32_t, 4> at{};
    for (int32_t index = 0; index < kMapCells; ++index) {
        for (size_t k = 0; k < codes.size(); ++k) {
            if (map[size_t(index)] == codes[k]) {
                ++count[k];
                at[k] = index;
            }
        }
    }
    if (count != std::array<int32_t, 4>{1, 1, 1, 1})
        return false;
    const int32_t column = at[0] / kRows;
    const int32_t row = at[0] % kRows;
    return row >= 1 && column + 1 < kColumns && row + 1 < kRows &&
           at[1] == mapIndex(column + 1, row) && at[2] == mapIndex(column, row + 1) &&
           at[3] == mapIndex(column + 1, row + 1);
}

// The pad rules the editor asks of every level of a set it opens.
void checkPads(const TileMap &map, int32_t slot)
{
    const levels::LevelReport report = levels::checkStructure(map, slot);
    check(!report.route, "the pad rules search no route");
    check(report.failures.size() == report.problems.size(), "one problem for every failure");
    const std::string level = "level " + std::to_string(slot);
    for (size_t i = 0; i < report.failures.size(); ++i) {
        const levels::LevelProblem &problem = report.problems[i];
        check(report.failures[i].starts_with(level + ", ") ||
                  report.failures[i].starts_with(level + ": "),
              "a failure names its level");
        check(report.failures[i].ends_with(": " + problem.message) && !problem.message.empty(),
              "a failure ends with its problem's words");
        check((problem.column == -1 && problem.row == -1) ||
                  (problem.column >= 0 && problem.column < kColumns && problem.row >= 0 &&
                   problem.row < kRows),
              "a problem lies on the map, or nowhere");
    }
    const bool whole = hasOneWholePad(map, kStartPad) && hasOneWholePad(map, kGoalPad);
    check(report.failures.empty() == whole,
          "the pad rules pass exactly when each pad is there once and whole");
}

// What the editor does with the ten levels of a set it opened.
void editSet(const std::vector<TileMap> &levels)
{
    for (size_t slot = 0; slot < levels.size(); ++slot)
        checkPads(levels[slot], int32_t(slot));

    const editor::LevelDocument document(levels);
    check(document.levels() == levels, "the editing model holds the levels opened");
    check(!document.modified() && !document.canUndo(), "an opened set has no edits");
    // A new set, built once: each import into it is undone before the next.
    static const editor::LevelDocument fresh;
    editor::LevelDocument other = fresh;
    for (int32_t slot = 0; slot < document.levelCount(); ++slot) {
        const std::string text = document.exportLevel(slot, "level " + std::to_string(slot));
        const TileMap before = other.level(slot);
        const std::vector<std::string> faults = other.importLevel(slot, text, "export.txt");
        check(faults.empty(), "an exported level imports without faults");
        check(other.level(slot) == document.level(slot), "an exported level imports equal");
        if (before != document.level(slot)) {
            check(other.modified() && other.undo() == slot, "an import is one edit");
            check(other.level(slot) == before && !other.modified() && !other.canUndo(),
                  "undo takes the import back, all of it");
        }
    }
}

} // namespace
} // namespace talvo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace talvo;
    g_size = size;
    const std::span<const unsigned char> bytes(data, size);
    const levels::LevelSet set = levels::parseLevelSet(kPath, bytes);

    const bool whole = size > 0 && size % kMapCells == 0 && size <= levels::kMaxLevelSetBytes;
    if (whole) {
        check(set.error.empty(), "whole records are no error");
        check(set.levels.size() == size / kMapCells, "one level for every record");
        for (size_t level = 0; level < set.levels.size(); ++level)
            check(std::memcmp(set.levels[level].data(), data + level * kMapCells, kMapCells) == 0,
                  "a level is its record's bytes");
    } else {
        check(set.levels.empty(), "no levels from a file that is not whole records");
        check(namesThePath(set.error), "the error names the file and the reason");
    }

    const levels::LevelSet opened = editor::editableSet(set, kPath);
    if (whole && size == size_t(kLevelFileSize)) {
        check(opened.error.empty() && opened.levels == set.levels, "the editor opens ten levels");
        editSet(opened.levels);
    } else {
        check(opened.levels.empty(), "the editor opens nothing but ten levels");
        check(namesThePath(opened.error), "the editor's error names the file and the reason");
        if (!set.error.empty())
            check(opened.error == set.error, "the editor keeps the reader's reason");
    }
    return 0;
}
