// SPDX-License-Identifier: GPL-3.0-or-later
#include "leveldocument.h"

#include "levelanalysis/notation.h"
#include "model/tiles.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace talvo::editor {

// Keeps a level set editable with one undo history for all its levels. Tile changes go through an
// open stroke, which remembers what each touched cell held before; ending the stroke turns the
// real differences into one edit on the undo stack. Moving a level makes an edit of its own kind,
// and undo and redo run both kinds through the same apply step, backward or forward. Whatever
// steps through the history or reorders levels ends an open stroke first.
Brush Brush::pickedUp(uint8_t code)
{
    if (std::find(kStartPad.begin(), kStartPad.end(), code) != kStartPad.end())
        return {Kind::StartPad, 0};
    if (std::find(kGoalPad.begin(), kGoalPad.end(), code) != kGoalPad.end())
        return {Kind::GoalPad, 0};
    return tile(code);
}

namespace {

// Written in the level notation, so the border is what a level author would write.
constexpr std::string_view kOpenLevelText = R"(
##############################################
#^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^#
#............................................#
#............................................#
#...../SS\...................................#
#.....\SS/...................................#
#............................................#
#............................................#
#............................................#
#............................................#
#............................................#
#............................................#
#............................................#
#............................................#
#.................................../GG\.....#
#...................................\GG/.....#
#............................................#
#............................................#
#____________________________________________#
)";

} // namespace

TileMap LevelDocument::openLevel()
{
    const levels::ParsedLevel parsed = levels::parseLevelText(kOpenLevelText, "open level");
    // The text is a constant of the program, so a parse error here is a programming mistake and
    // not bad input.
    if (!parsed.errors.empty())
        throw std::logic_error(parsed.errors.front().text());
    return parsed.map;
}

LevelDocument::LevelDocument() : LevelDocument(std::vector<TileMap>(kLevelCount, openLevel())) {}

// The revisions are sized from m_levels, not from the moved-from parameter, so m_levels has to
// stay declared before m_revisions.
LevelDocument::LevelDocument(std::vector<TileMap> levels)
    : m_levels(std::move(levels)), m_revisions(m_levels.size(), 0)
{}

uint8_t LevelDocument::tile(int32_t slot, Spot spot) const
{
    return level(slot)[size_t(mapIndex(spot.column, spot.row))];
}

void LevelDocument::beginStroke(int32_t slot)
{
    // A stroke still open is committed as its own edit, not dropped.
    endStroke();
    m_stroke = Stroke{slot, {}};
}

// A stroke on this same slot must be open: the old values are stored by cell index alone, under
// the stroke's one slot.
void LevelDocument::set(int32_t slot, int32_t index, uint8_t code)
{
    uint8_t &cell = m_levels[size_t(slot)][size_t(index)];
    if (cell == code)
        return;
    // Only the first value is kept. A cell going from 2 to 5 to 7 in one stroke stays recorded as
    // 2, so undo returns it to 2.
    m_stroke->before.try_emplace(index, cell);
    cell = code;
    touch(slot);
}

// The fit is tested before any tile changes, so a refused pad leaves the old one where it was.
bool LevelDocument::placePad(int32_t slot, Spot topLeft, const std::array<uint8_t, 4> &pad)
{
    // The pad's four tiles on the map, below the hidden row 0.
    if (topLeft.column < 0 || topLeft.column + 1 >= kColumns || topLeft.row < 1 ||
        topLeft.row + 1 >= kRows)
        return false;
    const TileMap &map = level(slot);
    // Clears the old pad before the new one is written; the other way round, this loop would wipe
    // the new pad too.
    for (int32_t index = 0; index < kMapCells; ++index) {
        if (std::find(pad.begin(), pad.end(), map[size_t(index)]) != pad.end())
            set(slot, index, kTileFloor);
    }
    const std::array<Spot, 4> spots = {
        Spot{topLeft.column, topLeft.row}, Spot{topLeft.column + 1, topLeft.row},
        Spot{topLeft.column, topLeft.row + 1}, Spot{topLeft.column + 1, topLeft.row + 1}};
    // The pad codes run top left, top right, bottom left, bottom right, matching the order of the
    // spots.
    for (size_t k = 0; k < spots.size(); ++k)
        set(slot, mapIndex(spots[k].column, spots[k].row), pad[k]);
    return true;
}

bool LevelDocument::paint(Spot spot, const Brush &brush)
{
    if (!m_stroke || !onMap(spot))
        return false;
    switch (brush.kind) {
    case Brush::Kind::Tile:
        set(m_stroke->slot, mapIndex(spot.column, spot.row), brush.code);
        return true;
    case Brush::Kind::StartPad:
        return placePad(m_stroke->slot, spot, kStartPad);
    case Brush::Kind::GoalPad:
        return placePad(m_stroke->slot, spot, kGoalPad);
    }
    return false;
}

void LevelDocument::endStroke()
{
    if (!m_stroke)
        return;
    Edit edit;
    edit.slot = m_stroke->slot;
    const TileMap &map = level(edit.slot);
    for (const auto &[index, before] : m_stroke->before) {
        // A tile painted over and back again is no change.
        if (map[size_t(index)] != before)
            edit.tiles.push_back({index, before, map[size_t(index)]});
    }
    // The edit is complete by now, and clearing the stroke makes a second call do nothing.
    m_stroke.reset();
    // A stroke without a net change is not pushed, because a push would discard the redo steps.
    if (!edit.tiles.empty())
        push(std::move(edit));
}

bool LevelDocument::paintOne(int32_t slot, Spot spot, const Brush &brush)
{
    beginStroke(slot);
    const bool painted = paint(spot, brush);
    endStroke();
    return painted;
}

bool LevelDocument::fill(int32_t slot, Spot from, Spot to, uint8_t code)
{
    if (!onMap(from) || !onMap(to))
        return false;
    beginStroke(slot);
    // The corners may come in either order: (5,2) and (3,4) cover columns 3 to 5 and rows 2 to 4,
    // nine tiles.
    for (int32_t c = std::min(from.column, to.column); c <= std::max(from.column, to.column); ++c) {
        for (int32_t r = std::min(from.row, to.row); r <= std::max(from.row, to.row); ++r)
            set(slot, mapIndex(c, r), code);
    }
    endStroke();
    return true;
}

void LevelDocument::replaceLevel(int32_t slot, const TileMap &map)
{
    beginStroke(slot);
    // Cells that already match are skipped by set, so putting in an identical map adds no undo
    // step.
    for (int32_t index = 0; index < kMapCells; ++index)
        set(slot, index, map[size_t(index)]);
    endStroke();
}

std::string LevelDocument::exportLevel(int32_t slot, const std::string &title) const
{
    return levels::formatLevelText(level(slot), title);
}

std::string LevelDocument::exportLevelUnder(int32_t slot, const std::string &header) const
{
    return levels::formatLevelTextUnder(header, level(slot));
}

std::vector<std::string> LevelDocument::importLevel(int32_t slot, std::string_view text,
                                                    const std::string &path)
{
    const levels::ParsedLevel parsed = levels::parseLevelText(text, path);
    std::vector<std::string> faults;
    for (const levels::SourceError &error : parsed.errors)
        faults.push_back(error.text());
    // The map is replaced only when the whole text parsed without a fault.
    if (faults.empty())
        replaceLevel(slot, parsed.map);
    return faults;
}

void LevelDocument::moveLevel(int32_t from, int32_t to)
{
    // An open stroke must end before the levels shift, or its slot number could point at a
    // different level.
    endStroke();
    if (from == to || from < 0 || to < 0 || from >= levelCount() || to >= levelCount())
        return;
    Edit edit;
    edit.slot = from;
    edit.to = to;
    apply(edit, true);
    push(std::move(edit));
}

void LevelDocument::apply(const Edit &edit, bool forward)
{
    if (edit.to) {
        const auto first = m_levels.begin();
        const int32_t from = forward ? edit.slot : *edit.to;
        const int32_t to = forward ? *edit.to : edit.slot;
        // Moving slot 1 to 3 turns A B C D E into A C D B E. Undo swaps the two ends, and the
        // other branch rotates slot 3 back to 1.
        if (from < to)
            std::rotate(first + from, first + from + 1, first + to + 1);
        else
            std::rotate(first + to, first + from, first + from + 1);
        // Revisions belong to slots and do not travel with the levels, so every slot in the moved
        // range counts as changed.
        for (int32_t s = std::min(from, to); s <= std::max(from, to); ++s)
            touch(s);
        return;
    }
    for (const TileChange &change : edit.tiles)
        m_levels[size_t(edit.slot)][size_t(change.index)] = forward ? change.after : change.before;
    touch(edit.slot);
}

void LevelDocument::push(Edit edit)
{
    // Ids are not reused. After a save at edit 3, an undo and a new edit 4, the position cannot
    // match the saved 3 again, so the set stays modified.
    edit.id = m_nextId++;
    m_position = edit.id;
    m_undo.push_back(std::move(edit));
    m_redo.clear();
}

std::optional<int32_t> LevelDocument::undo()
{
    // Commits a drag in progress, so that its changes are the first to be taken back.
    endStroke();
    if (m_undo.empty())
        return std::nullopt;
    Edit edit = std::move(m_undo.back());
    m_undo.pop_back();
    apply(edit, false);
    // The position falls to the edit below: with edits 1 and 2, undoing gives 1, then 0.
    m_position = m_undo.empty() ? 0 : m_undo.back().id;
    const int32_t slot = edit.slot;
    m_redo.push_back(std::move(edit));
    return slot;
}

std::optional<int32_t> LevelDocument::redo()
{
    endStroke();
    if (m_redo.empty())
        return std::nullopt;
    Edit edit = std::move(m_redo.back());
    m_redo.pop_back();
    apply(edit, true);
    // A redone edit keeps its id, so redoing up to the saved edit makes the set unmodified again.
    m_position = edit.id;
    // For a move this is the slot the level lands in, whereas undo returns the slot it came from.
    const int32_t slot = edit.to.value_or(edit.slot);
    m_undo.push_back(std::move(edit));
    return slot;
}

} // namespace talvo::editor
