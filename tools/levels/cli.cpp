// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli.h"

#include "levelanalysis/profiles.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace talvo::levels {

// Holds what the commands share: the usage text, error reporting, column alignment and file
// writing. usageError() prints its message followed by usage() and hands back the exit status, so
// a command can return the call directly. The player names are taken from playerProfiles(), which
// keeps the help in step with the profiles.
std::string usage()
{
    return std::string(
               "usage: talvo-levels compile OUT.dat SOURCE.txt...\n"
               "       talvo-levels decompile IN.dat DIR\n"
               "       talvo-levels check [--file FILE]\n"
               "       talvo-levels solve LEVEL [--fuel-grade G] [--file FILE]\n"
               "       talvo-levels render LEVEL OUT.png [--route] [--fuel-grade G] [--file FILE]\n"
               "       talvo-levels playtest [LEVEL...] [--player P]... [--flights N] "
               "[--campaign]\n"
               "                             [--seed S] [--threads T] [--sensitivity] [--heatmap "
               "DIR]\n"
               "                             [--chart OUT.png] [--markdown OUT.md] [--json "
               "OUT.json]\n"
               "                             [--tapes DIR] [--file FILE]\n"
               "       talvo-levels replay TAPE\n") +
           "P is " + playerNames(playerProfiles()) +
           " (all of them unless given).\n"
           "FILE is the level file, talvo.dat in the working directory unless given.\n"
           "TAPE is one flight written down as text; replay flies it again and says whether it\n"
           "reaches the ending it recorded.\n";
}

int usageError(const std::string &message)
{
    std::cerr << "talvo-levels: " << message << "\n" << usage();
    return kExitUsage;
}

std::string padded(const std::string &text, size_t width)
{
    // The sizes are unsigned, so they are compared before subtracting: "12" in width 5 gets three
    // spaces, and text wider than the column comes back whole.
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

bool writeText(const std::string &path, const std::string &text)
{
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. A failure here does not throw; it shows when the
    // file cannot be opened.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes what is still buffered, so a late write error, such as a full disk, is seen
    // by the test below.
    out.close();
    if (!out) {
        std::cerr << path << ": cannot write it\n";
        return false;
    }
    return true;
}

} // namespace talvo::levels
