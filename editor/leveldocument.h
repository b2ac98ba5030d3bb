// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "levelanalysis/search.h"
#include "model/geometry.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo::editor {

// A tile of one level of the set, by column and row.
using Spot = levels::Cell;

constexpr bool onMap(Spot spot)
{
    return spot.column >= 0 && spot.column < kColumns && spot.row >= 0 && spot.row < kRows;
}

// What the author paints with: one tile code, or a whole start or goal pad.
struct Brush
{
    enum class Kind { Tile, StartPad, GoalPad };
    Kind kind = Kind::Tile;
    uint8_t code = 0; // for Tile

    static Brush tile(uint8_t code) { return {Kind::Tile, code}; }
    // What picking up a tile of the map gives: a piece of a pad picks up the whole pad.
    static Brush pickedUp(uint8_t code);
    friend bool operator==(const Brush &, const Brush &) = default;
};

// The level set being edited, with every edit undoable. An edit belongs to the level it changed,
// and the history is one for the whole set, so switching levels or flying one keeps it.
class LevelDocument
{
public:
    // A new set: ten open levels, each with its pads.
    LevelDocument();
    explicit LevelDocument(std::vector<TileMap> levels);

    // An open level inside its border, with a start pad and a goal pad.
    static TileMap openLevel();

    int32_t levelCount() const { return int32_t(m_levels.size()); }
    const std::vector<TileMap> &levels() const { return m_levels; }
    const TileMap &level(int32_t slot) const { return m_levels[size_t(slot)]; }
    uint8_t tile(int32_t slot, Spot spot) const;

    // A drag: everything painted between begin and end is one edit. A pad brush moves the
    // level's pad to the spot (its top-left tile) instead of painting a tile.
    void beginStroke(int32_t slot);
    // False when the brush cannot go there (a pad that does not fit); the stroke goes on.
    bool paint(Spot spot, const Brush &brush);
    void endStroke();
    bool inStroke() const { return m_stroke.has_value(); }

    // One click: a stroke of one spot.
    bool paintOne(int32_t slot, Spot spot, const Brush &brush);
    // Every tile of the rectangle between two corners, as one edit. Pads fill nothing.
    bool fill(int32_t slot, Spot from, Spot to, uint8_t code);
    // Moves a level to another slot, the ones between shifting by one.
    void moveLevel(int32_t from, int32_t to);
    // Puts a whole map in a slot as one edit.
    void replaceLevel(int32_t slot, const TileMap &map);

    // A level in the repository's level notation, and back: an import replaces the slot's map as
    // one edit, or changes nothing and returns the faults ("path:line:column: message").
    std::string exportLevel(int32_t slot, const std::string &title) const;
    // The same under `header`, a source's own comment lines (levels::levelSourceHeader), so that
    // a level written back over its source keeps what its author said of it.
    std::string exportLevelUnder(int32_t slot, const std::string &header) const;
    std::vector<std::string> importLevel(int32_t slot, std::string_view text,
                                         const std::string &path);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // Each returns the slot the step concerned, for the window to show it; none when there was
    // nothing to do.
    std::optional<int32_t> undo();
    std::optional<int32_t> redo();

    // Whether the set differs from what was last saved (or opened); undoing back to it counts.
    bool modified() const { return m_savedAt != m_position; }
    void markSaved() { m_savedAt = m_position; }
    // Bumped on each change of a level's map, so anything worked out for a level can tell it is
    // out of date.
    uint64_t revision(int32_t slot) const { return m_revisions[size_t(slot)]; }

private:
    struct TileChange
    {
        int32_t index = 0;
        uint8_t before = 0;
        uint8_t after = 0;
    };
    struct Edit
    {
        int32_t slot = 0;
        std::vector<TileChange> tiles;
        // A reorder instead of tile changes: the level that went from `slot` to `to`.
        std::optional<int32_t> to;
        uint64_t id = 0;
    };
    struct Stroke
    {
        int32_t slot = 0;
        std::map<int32_t, uint8_t> before; // by cell index, as the stroke found them
    };

    void set(int32_t slot, int32_t index, uint8_t code);
    bool placePad(int32_t slot, Spot topLeft, const std::array<uint8_t, 4> &pad);
    void apply(const Edit &edit, bool forward);
    void push(Edit edit);
    void touch(int32_t slot) { ++m_revisions[size_t(slot)]; }

    std::vector<TileMap> m_levels;
    std::vector<uint64_t> m_revisions;
    std::optional<Stroke> m_stroke;
    std::vector<Edit> m_undo;
    std::vector<Edit> m_redo;
    uint64_t m_nextId = 1;
    // The id of the newest edit in effect (0: none), and the one in effect at the last save.
    uint64_t m_position = 0;
    uint64_t m_savedAt = 0;
};

} // namespace talvo::editor
