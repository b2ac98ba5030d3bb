// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "levelanalysis/levelset.h"

#include <string>

namespace talvo::editor {

// A level set as the editor opens it: the ten levels the game plays, or none and the reason
// ("PATH: reason"), the reader's own when it found none.
levels::LevelSet editableSet(levels::LevelSet set, const std::string &path);

} // namespace talvo::editor
