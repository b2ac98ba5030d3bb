// SPDX-License-Identifier: GPL-3.0-or-later
// The window keeps its settings, recovery files and saved sets in the user's directories: each
// run of the editor's tests keeps them in a directory of its own under the build tree, set before
// any test runs and removed at the end (ctest runs tests side by side, each a process of its own,
// and they must not share a settings file). A test that needs directories of its own sets them
// itself.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

class RunDirectories
{
public:
    RunDirectories()
    {
        std::filesystem::create_directories(TALVO_EDITOR_TEST_HOME);
        std::string pattern = std::string(TALVO_EDITOR_TEST_HOME) + "/run-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_home = pattern;
        ::setenv("XDG_CONFIG_HOME", (m_home + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_home + "/data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_home + "/state").c_str(), 1);
    }
    ~RunDirectories()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    RunDirectories(const RunDirectories &) = delete;
    RunDirectories &operator=(const RunDirectories &) = delete;

private:
    std::string m_home;
};

const RunDirectories kRunDirectories;

} // namespace
