// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelcompiler.h"

#include "levelset.h"
#include "notation.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace talvo::levels {

namespace {

bool readSource(const std::string &path, std::string &text, std::ostream &errors)
{
    std::error_code ec;
    // Asked first because a directory may open as a stream and fail only when read, which would
    // pass for an empty source. With the error code a missing path does not throw; the open below
    // reports it.
    if (std::filesystem::is_directory(path, ec)) {
        errors << path << ": cannot read it: it is a directory\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors << path << ": cannot read it: " << std::strerror(errno) << "\n";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

} // namespace

// Nothing is written until every source has been read and parsed, so one run lists the errors of
// all of them. The levels are saved in the order of `sources`.
bool compileLevelFiles(const std::string &out, const std::vector<std::string> &sources,
                       std::ostream &errors)
{
    std::vector<TileMap> levels;
    bool ok = true;
    for (const std::string &source : sources) {
        std::string text;
        if (!readSource(source, text, errors)) {
            ok = false;
            continue;
        }
        const ParsedLevel parsed = parseLevelText(text, source);
        for (const SourceError &error : parsed.errors)
            errors << error.text() << "\n";
        ok = ok && parsed.errors.empty();
        // A map with errors is added too, but it never reaches the save, because `ok` is false by
        // then and stays so.
        levels.push_back(parsed.map);
    }
    if (!ok)
        return false;
    std::string error;
    if (!saveLevelSet(out, levels, error)) {
        errors << error << "\n";
        return false;
    }
    return true;
}

} // namespace talvo::levels
