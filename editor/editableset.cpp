// SPDX-License-Identifier: GPL-3.0-or-later
#include "editableset.h"

namespace talvo::editor {

// Lets a set through only when it holds exactly kLevelCount levels; any other count empties it and
// puts the reason in its error, while an error already there is kept unchanged.
levels::LevelSet editableSet(levels::LevelSet set, const std::string &path)
{
    if (set.error.empty() && set.levels.size() != size_t(kLevelCount)) {
        set.error = path + ": holds " + std::to_string(set.levels.size()) +
                    " levels, a level set holds " + std::to_string(kLevelCount);
        set.levels.clear();
    }
    return set;
}

} // namespace talvo::editor
