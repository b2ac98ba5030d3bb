// SPDX-License-Identifier: GPL-3.0-or-later
// The window keeps its settings, recovery files and saved sets in the user's directories: the
// editor's tests keep theirs under the build tree, set before any test runs. A test that needs
// directories of its own sets them itself.
#include <cstdlib>
#include <string>

namespace {

const bool kUserDirectoriesInTheBuildTree = [] {
    const std::string home = TALVO_EDITOR_TEST_HOME;
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    return true;
}();

} // namespace
