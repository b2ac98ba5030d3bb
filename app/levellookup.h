// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace talvo {

// Where the game finds its level file: the one named on the command line; else talvo.dat in the
// working directory, so a player's own set there still wins; else the installed one. With none
// found the plain name stays, and the level start reports it missing.
QString findLevelFile(const std::optional<QString> &named, const QString &installedFile);

// The installed level file, found from where the game itself is installed, so the tree works
// under whatever prefix it was installed to.
QString installedLevelFile();

} // namespace talvo
