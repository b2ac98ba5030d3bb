// SPDX-License-Identifier: GPL-3.0-or-later
// replay: a tape flown again through the rules, to see that it reaches the ending it recorded.
#include "cli.h"
#include "commands.h"
#include "model/tape.h"
#include "model/tapereplay.h"
#include "options.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

namespace talvo::levels {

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

// The tape file's text, or a message on standard error: no file, a directory, a file that cannot
// be read, or more bytes than any tape has.
std::optional<std::string> readTapeFile(const std::string &path)
{
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::not_found) {
        std::cerr << path << ": no such file\n";
        return std::nullopt;
    }
    if (type == std::filesystem::file_type::directory) {
        std::cerr << path << ": a directory, not a tape\n";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (!in.is_open() || !readBounded(in, text)) {
        std::cerr << path
                  << (text.size() > kTapeMostBytes ? ": longer than any tape" : ": cannot read it")
                  << "\n";
        return std::nullopt;
    }
    return text;
}

} // namespace

int replayCommand(const Arguments &args)
{
    const Options options = parseOptions(args, {});
    if (!options.error.empty())
        return usageError(options.error);
    if (options.positional.size() != 1)
        return usageError("replay needs one tape file");
    const std::string &path = options.positional[0];
    const auto text = readTapeFile(path);
    if (!text)
        return kExitFailed;
    const TapeReading reading = readTape(*text);
    if (!reading.error.empty()) {
        std::cerr << path << ": " << reading.error << "\n";
        return kExitFailed;
    }
    const TapeReplay replay = replayTape(reading.tape);
    if (!replay.mismatch.empty()) {
        std::cerr << path << ": does not reach its ending: " << replay.mismatch << "\n";
        return kExitFailed;
    }
    std::cout << path << ": reaches its ending, " << describeEnding(replay.reached) << "\n";
    return 0;
}

} // namespace talvo::levels
