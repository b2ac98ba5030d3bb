// SPDX-License-Identifier: GPL-3.0-or-later
#include "tapefile.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace talvo {

namespace {

// Reads `in` to its end, but no further than a tape can be: false when it is longer or a read
// failed.
bool readBounded(std::ifstream &in, std::string &text)
{
    std::array<char, 65536> buffer;
    while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0) {
        text.append(buffer.data(), size_t(in.gcount()));
        if (text.size() > kTapeMostBytes)
            return false;
    }
    return !in.bad();
}

TapeReading refused(std::string reason)
{
    TapeReading reading;
    reading.error = std::move(reason);
    return reading;
}

} // namespace

TapeReading readTapeFile(const std::string &path)
{
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::not_found)
        return refused("no such file");
    if (type == std::filesystem::file_type::directory)
        return refused("a directory, not a tape");
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (!in.is_open() || !readBounded(in, text))
        return refused(text.size() > kTapeMostBytes ? "longer than any tape" : "cannot read it");
    return readTape(text);
}

} // namespace talvo
