// SPDX-License-Identifier: GPL-3.0-or-later
// talvo-levels: writes, checks and proves the level file.

#include "levelcheck.h"
#include "levelset.h"
#include "model/levelfile.h"
#include "model/levelparams.h"
#include "model/thrust.h"
#include "notation.h"
#include "picture.h"
#include "search.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace talvo::levels {

namespace {

constexpr const char *kUsage =
    "usage: talvo-levels compile OUT.dat SOURCE.txt...\n"
    "       talvo-levels decompile IN.dat DIR\n"
    "       talvo-levels check [--file FILE]\n"
    "       talvo-levels solve LEVEL [--fuel-grade G] [--file FILE]\n"
    "       talvo-levels render LEVEL OUT.png [--route] [--fuel-grade G] [--file FILE]\n"
    "FILE is the level file, talvo.dat in the working directory unless given.\n";

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string &message)
{
    std::cerr << "talvo-levels: " << message << "\n" << kUsage;
    return kExitUsage;
}

std::optional<int32_t> parseNumber(const std::string &text, int32_t low, int32_t high)
{
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The options among the positional arguments: --file and, where they apply, --fuel-grade and
// --route.
struct Options
{
    std::vector<std::string> positional;
    std::string file = kLevelFileName;
    int32_t fuelGrade = kSupplyGradeStart;
    bool route = false;
    std::string error;
};

Options parseOptions(const std::vector<std::string> &args, bool takesFuelGrade,
                     bool takesRoute = false)
{
    Options options;
    for (size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        const std::string &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--file") {
            if (hasValue)
                options.file = args[++i];
            else
                options.error = "--file needs a file name";
        } else if (arg == "--fuel-grade" && takesFuelGrade) {
            const auto grade = hasValue
                                   ? parseNumber(args[++i], kSupplyGradeLimit, kSupplyGradeStart)
                                   : std::nullopt;
            if (grade)
                options.fuelGrade = *grade;
            else
                options.error = "--fuel-grade needs a grade from 3 to 6";
        } else if (arg == "--route" && takesRoute) {
            options.route = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            options.error = "unknown option " + arg;
        } else {
            options.positional.push_back(arg);
        }
    }
    return options;
}

bool readText(const std::string &path, std::string &text)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::cerr << path << ": cannot read it: it is a directory\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot read it: " << std::strerror(errno) << "\n";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

const char *keyName(int32_t key)
{
    switch (key) {
    case kVkLeft:
        return "Left";
    case kVkUp:
        return "Up";
    case kVkRight:
        return "Right";
    case kVkDown:
        return "Down";
    default:
        return "?";
    }
}

int compileCommand(const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return usageError("compile needs an output file and at least one level source");
    std::vector<TileMap> levels;
    bool ok = true;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string text;
        if (!readText(args[i], text)) {
            ok = false;
            continue;
        }
        const ParsedLevel parsed = parseLevelText(text, args[i]);
        for (const SourceError &error : parsed.errors)
            std::cerr << error.text() << "\n";
        ok = ok && parsed.errors.empty();
        levels.push_back(parsed.map);
    }
    if (!ok)
        return kExitFailed;
    std::string error;
    if (!saveLevelSet(args[0], levels, error)) {
        std::cerr << error << "\n";
        return kExitFailed;
    }
    return 0;
}

int decompileCommand(const std::vector<std::string> &args)
{
    if (args.size() != 2)
        return usageError("decompile needs a level file and a directory");
    const LevelSet set = loadLevelSet(args[0]);
    if (!set.error.empty()) {
        std::cerr << set.error << "\n";
        return kExitFailed;
    }
    const std::filesystem::path dir = args[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (size_t level = 0; level < set.levels.size(); ++level) {
        const auto path = dir / ("level" + std::to_string(level) + ".txt");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << formatLevelText(set.levels[level], "Talvo level " + std::to_string(level));
        out.close();
        if (!out) {
            std::cerr << path.string() << ": cannot write it\n";
            return kExitFailed;
        }
    }
    return 0;
}

std::string padded(const std::string &text, size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

int checkCommand(const std::vector<std::string> &args)
{
    const Options options = parseOptions(args, false);
    if (!options.error.empty())
        return usageError(options.error);
    if (!options.positional.empty())
        return usageError("check takes no arguments but --file");
    const LevelSet set = loadLevelSet(options.file);
    if (!set.error.empty()) {
        std::cerr << set.error << "\n";
        return kExitFailed;
    }
    if (set.levels.size() != size_t(kLevelCount)) {
        std::cerr << options.file << ": " << set.levels.size() * size_t(kMapCells)
                  << " bytes; the game reads " << kLevelCount << " levels of " << kMapCells
                  << " bytes, " << kLevelFileSize << " bytes\n";
        return kExitFailed;
    }

    std::cout << "level  pushes  ticks  bots  narrowest passage\n";
    std::vector<std::string> failures;
    for (int32_t level = 0; level < kLevelCount; ++level) {
        const LevelReport report = checkLevel(set.levels[size_t(level)], level);
        std::string line = padded(std::to_string(level), 5);
        if (report.route) {
            line += padded(std::to_string(report.route->pushes), 8) +
                    padded(std::to_string(report.route->ticks), 7) +
                    padded(std::to_string(report.bots), 6) + "  " +
                    std::to_string(report.narrowest) + " px at column " +
                    std::to_string(report.narrowestAt.column) + ", row " +
                    std::to_string(report.narrowestAt.row);
        } else {
            line +=
                padded("-", 8) + padded("-", 7) + padded(std::to_string(report.bots), 6) + "  -";
        }
        std::cout << line << "\n";
        failures.insert(failures.end(), report.failures.begin(), report.failures.end());
    }
    std::cout.flush();
    for (const std::string &failure : failures)
        std::cerr << options.file << ": " << failure << "\n";
    if (!failures.empty())
        return kExitFailed;
    std::cout << "all " << kLevelCount << " levels pass\n";
    return 0;
}

// The level named on the command line, from the level file of the options.
struct ChosenLevel
{
    int32_t level = 0;
    TileMap map{};
    int status = 0; // non-zero when there is no such level
};

ChosenLevel chooseLevel(const Options &options, const std::string &levelArgument)
{
    ChosenLevel chosen;
    const LevelSet set = loadLevelSet(options.file);
    if (!set.error.empty()) {
        std::cerr << set.error << "\n";
        chosen.status = kExitFailed;
        return chosen;
    }
    const auto level = parseNumber(levelArgument, 0, int32_t(set.levels.size()) - 1);
    if (!level) {
        chosen.status =
            usageError("no level " + levelArgument + " in " + options.file +
                       " (it holds levels 0 to " + std::to_string(set.levels.size() - 1) + ")");
        return chosen;
    }
    chosen.level = *level;
    chosen.map = set.levels[size_t(*level)];
    return chosen;
}

int solveCommand(const std::vector<std::string> &args)
{
    const Options options = parseOptions(args, true);
    if (!options.error.empty())
        return usageError(options.error);
    if (options.positional.size() != 1)
        return usageError("solve needs one level number");
    const ChosenLevel chosen = chooseLevel(options, options.positional[0]);
    if (chosen.status != 0)
        return chosen.status;

    Game params;
    prLEVELPARAMS(params, chosen.level, kSensorGradeStart, options.fuelGrade, kSupplyGradeStart);
    std::cout << "level " << chosen.level << ", fuel grade " << options.fuelGrade << ": "
              << params.iFUEL << " fuel, turbo " << (turboOn(options.fuelGrade) ? "on" : "off")
              << "\n";
    const auto route = solveLevel(chosen.map, chosen.level, options.fuelGrade);
    if (!route) {
        std::cout << "no route reaches the goal\n";
        return kExitFailed;
    }
    std::cout << "route: " << route->pushes << " pushes, " << route->ticks << " ticks\n";
    for (size_t i = 0; i < route->presses.size();) {
        const int32_t tick = route->presses[i].tick;
        std::cout << "tick " << padded(std::to_string(tick), 5) << ":";
        for (; i < route->presses.size() && route->presses[i].tick == tick; ++i)
            std::cout << " " << keyName(route->presses[i].keyCode);
        std::cout << "\n";
    }
    std::cout << "tick " << padded(std::to_string(route->ticks), 5) << ": goal\n";
    std::cout << "replay: {";
    for (size_t i = 0; i < route->presses.size(); ++i) {
        std::cout << (i ? ", " : "") << "KeyPress{" << route->presses[i].tick << ", "
                  << route->presses[i].keyCode << "}";
    }
    std::cout << "}\n";
    return 0;
}

int renderCommand(const std::vector<std::string> &args)
{
    const Options options = parseOptions(args, true, true);
    if (!options.error.empty())
        return usageError(options.error);
    if (options.positional.size() != 2)
        return usageError("render needs a level number and a picture file");
    const ChosenLevel chosen = chooseLevel(options, options.positional[0]);
    if (chosen.status != 0)
        return chosen.status;

    QImage picture = levelPicture(chosen.map, chosen.level);
    int status = 0;
    if (options.route) {
        if (const auto route = solveLevel(chosen.map, chosen.level, options.fuelGrade)) {
            drawRoute(picture, chosen.map, *route);
        } else {
            std::cerr << "level " << chosen.level << ": no route reaches the goal\n";
            status = kExitFailed;
        }
    }
    const std::string &out = options.positional[1];
    if (!picture.save(QString::fromStdString(out), "PNG")) {
        std::cerr << out << ": cannot write it\n";
        return kExitFailed;
    }
    return status;
}

int run(const std::vector<std::string> &args)
{
    if (args.empty())
        return usageError("no command");
    const std::string &command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "compile")
        return compileCommand(rest);
    if (command == "decompile")
        return decompileCommand(rest);
    if (command == "check")
        return checkCommand(rest);
    if (command == "solve")
        return solveCommand(rest);
    if (command == "render")
        return renderCommand(rest);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    return usageError("unknown command " + command);
}

} // namespace

} // namespace talvo::levels

int main(int argc, char **argv)
{
    try {
        return talvo::levels::run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception &e) {
        std::cerr << "talvo-levels: " << e.what() << "\n";
        return 3;
    }
}
