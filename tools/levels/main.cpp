// SPDX-License-Identifier: GPL-3.0-or-later
// talvo-levels: writes, checks and proves the level file.

#include "levelanalysis/levelcheck.h"
#include "levelanalysis/levelcompiler.h"
#include "levelanalysis/levelset.h"
#include "levelanalysis/notation.h"
#include "levelanalysis/playdigest.h"
#include "levelanalysis/playreport.h"
#include "levelanalysis/playtest.h"
#include "levelanalysis/search.h"
#include "levelanalysis/workers.h"
#include "levelpictures/picture.h"
#include "levelpictures/playtestpicture.h"
#include "model/levelfile.h"
#include "model/levelparams.h"
#include "model/thrust.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace talvo::levels {

namespace {

// The players the profile table holds, as a sentence: "novice, casual, expert or oracle".
std::string playerNames()
{
    const std::vector<Profile> &profiles = playerProfiles();
    std::string names;
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (i > 0)
            names += i + 1 == profiles.size() ? " or " : ", ";
        names += profiles[i].name;
    }
    return names;
}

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
               "                             [--file FILE]\n") +
           "P is " + playerNames() +
           " (all of them unless given).\n"
           "FILE is the level file, talvo.dat in the working directory unless given.\n";
}

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string &message)
{
    std::cerr << "talvo-levels: " << message << "\n" << usage();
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

// Every option of every command, parsed in one place; each command says which it takes.
struct Options
{
    std::vector<std::string> positional;
    std::string file = kLevelFileName;
    int32_t fuelGrade = kSupplyGradeStart;
    bool route = false;
    // playtest
    std::vector<const Profile *> players;
    int32_t flights = 1000;
    bool campaign = false;
    uint64_t seed = 1;
    int32_t threads = kDefaultThreads;
    bool sensitivity = false;
    std::string heatmap;
    std::string chart;
    std::string markdown;
    std::string json;
    std::string error;
};

Options parseOptions(const std::vector<std::string> &args,
                     std::initializer_list<std::string_view> takes)
{
    Options options;
    for (size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        const std::string &arg = args[i];
        const bool known = std::find(takes.begin(), takes.end(), arg) != takes.end();
        if (!known) {
            if (arg.size() > 1 && arg[0] == '-')
                options.error = "unknown option " + arg;
            else
                options.positional.push_back(arg);
            continue;
        }
        if (arg == "--route") {
            options.route = true;
            continue;
        }
        if (arg == "--campaign") {
            options.campaign = true;
            continue;
        }
        if (arg == "--sensitivity") {
            options.sensitivity = true;
            continue;
        }
        // The rest take a value.
        const std::optional<std::string> value =
            i + 1 < args.size() ? std::optional(args[++i]) : std::nullopt;
        if (arg == "--fuel-grade") {
            const auto grade =
                value ? parseNumber(*value, kSupplyGradeLimit, kSupplyGradeStart) : std::nullopt;
            if (grade)
                options.fuelGrade = *grade;
            else
                options.error = "--fuel-grade needs a grade from 3 to 6";
        } else if (arg == "--player") {
            const Profile *profile = value ? findProfile(*value) : nullptr;
            if (!profile)
                options.error =
                    "--player needs " + playerNames() + (value ? ", not " + *value : std::string());
            else if (std::find(options.players.begin(), options.players.end(), profile) ==
                     options.players.end())
                options.players.push_back(profile);
        } else if (arg == "--flights") {
            const auto n = value ? parseNumber(*value, 1, 10000000) : std::nullopt;
            if (n)
                options.flights = *n;
            else
                options.error = "--flights needs a number of flights of at least 1";
        } else if (arg == "--threads") {
            const auto n = value ? parseNumber(*value, 1, 256) : std::nullopt;
            if (n)
                options.threads = *n;
            else
                options.error = "--threads needs a number from 1 to 256";
        } else if (arg == "--seed") {
            uint64_t seed = 0;
            const char *end = value ? value->data() + value->size() : nullptr;
            const auto parsed =
                value ? std::from_chars(value->data(), end, seed) : std::from_chars_result{};
            if (value && parsed.ec == std::errc() && parsed.ptr == end)
                options.seed = seed;
            else
                options.error = "--seed needs a whole number";
        } else if (!value) {
            options.error = arg == "--file" ? "--file needs a file name" : arg + " needs a value";
        } else {
            (arg == "--file"      ? options.file
             : arg == "--heatmap" ? options.heatmap
             : arg == "--chart"   ? options.chart
             : arg == "--json"    ? options.json
                                  : options.markdown) = *value;
        }
    }
    return options;
}

const char *keyName(int32_t key)
{
    switch (key) {
    case kRecordedLeft:
        return "Left";
    case kRecordedUp:
        return "Up";
    case kRecordedRight:
        return "Right";
    case kRecordedDown:
        return "Down";
    default:
        return "?";
    }
}

int compileCommand(const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return usageError("compile needs an output file and at least one level source");
    const std::vector<std::string> sources(args.begin() + 1, args.end());
    return compileLevelFiles(args[0], sources, std::cerr) ? 0 : kExitFailed;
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

// A level file as the game reads it: all ten levels, or a message on standard error.
std::optional<LevelSet> loadAllLevels(const std::string &file)
{
    LevelSet set = loadLevelSet(file);
    if (!set.error.empty()) {
        std::cerr << set.error << "\n";
        return std::nullopt;
    }
    if (set.levels.size() != size_t(kLevelCount)) {
        std::cerr << file << ": " << set.levels.size() * size_t(kMapCells)
                  << " bytes; the game reads " << kLevelCount << " levels of " << kMapCells
                  << " bytes, " << kLevelFileSize << " bytes\n";
        return std::nullopt;
    }
    return set;
}

int checkCommand(const std::vector<std::string> &args)
{
    const Options options = parseOptions(args, {"--file"});
    if (!options.error.empty())
        return usageError(options.error);
    if (!options.positional.empty())
        return usageError("check takes no arguments but --file");
    const auto loaded = loadAllLevels(options.file);
    if (!loaded)
        return kExitFailed;
    const LevelSet &set = *loaded;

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
    const Options options = parseOptions(args, {"--file", "--fuel-grade"});
    if (!options.error.empty())
        return usageError(options.error);
    if (options.positional.size() != 1)
        return usageError("solve needs one level number");
    const ChosenLevel chosen = chooseLevel(options, options.positional[0]);
    if (chosen.status != 0)
        return chosen.status;

    std::cout << "level " << chosen.level << ", fuel grade " << options.fuelGrade << ": "
              << supplyAtStart(options.fuelGrade) << " fuel, turbo "
              << (turboOn(options.fuelGrade) ? "on" : "off") << "\n";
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
    const Options options = parseOptions(args, {"--file", "--fuel-grade", "--route"});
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

// Writes `text` to `path`, making the directories it needs first.
bool writeText(const std::string &path, const std::string &text)
{
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << path << ": cannot write it\n";
        return false;
    }
    return true;
}

// The level file's SHA-256 in hex, as sha256sum prints it, for the stamp on a table.
std::string fileSha256(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

int playtestCommand(const std::vector<std::string> &args)
{
    const Options parsed =
        parseOptions(args, {"--file", "--player", "--flights", "--campaign", "--seed", "--threads",
                            "--heatmap", "--chart", "--markdown", "--json", "--sensitivity"});
    if (!parsed.error.empty())
        return usageError(parsed.error);
    PlaytestOptions options;
    options.flights = parsed.flights;
    options.campaign = parsed.campaign;
    options.seed = parsed.seed;
    options.threads = parsed.threads;
    options.profiles = parsed.players;
    for (const std::string &text : parsed.positional) {
        const auto level = parseNumber(text, 0, kLastLevel);
        if (!level)
            return usageError("no level " + text + ": levels are 0 to " +
                              std::to_string(kLastLevel));
        options.levels.push_back(*level);
    }
    if (options.levels.empty()) {
        for (int32_t level = 0; level < kLevelCount; ++level)
            options.levels.push_back(level);
    }
    if (options.profiles.empty()) {
        for (const Profile &profile : playerProfiles())
            options.profiles.push_back(&profile);
    }
    const auto loaded = loadAllLevels(parsed.file);
    if (!loaded)
        return kExitFailed;
    const LevelSet &set = *loaded;

    // The chart's lettering needs the font database, which needs a GUI application; no window
    // is ever shown.
    std::unique_ptr<QGuiApplication> app;
    if (!parsed.chart.empty()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "talvo-levels";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }

    const auto began = std::chrono::steady_clock::now();
    const PlaytestResult result = runPlaytest(set.levels, options);
    if (!result.refused.empty()) {
        for (const std::string &failure : result.refused)
            std::cerr << parsed.file << ": " << failure << "\n";
        std::cerr << "talvo-levels: no playtest: a flight can neither start nor end there\n";
        return kExitFailed;
    }
    PlaytestResult sensitivity;
    if (parsed.sensitivity) {
        PlaytestOptions variants = options;
        variants.profiles.clear();
        for (const Profile &profile : sensitivityProfiles())
            variants.profiles.push_back(&profile);
        sensitivity = runPlaytest(set.levels, variants);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    // The players' behaviour on the whole level set, whichever levels and players were flown.
    const PlaytestStamp stamp{
        options.seed, options.flights, options.campaign, fileSha256(parsed.file),
        digestText(behaviourDigest(set.levels, options.seed, options.campaign))};
    std::cout << textReport(result, stamp);
    if (parsed.sensitivity)
        std::cout << "sensitivity of the casual player\n\n" << textReport(sensitivity, stamp);
    double slowest = 0;
    for (double t : result.tableSeconds)
        slowest = std::max(slowest, t);
    std::cout << std::fixed << std::setprecision(2) << "tables: slowest " << slowest
              << " s per level; whole run " << seconds << " s on " << options.threads
              << " threads\n";

    bool ok = true;
    if (!parsed.markdown.empty())
        ok = writeText(parsed.markdown, markdownReport(result, sensitivity, stamp)) && ok;
    if (!parsed.json.empty())
        ok = writeText(parsed.json, jsonReport(result, sensitivity, stamp)) && ok;
    if (!parsed.chart.empty()) {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(parsed.chart).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
        if (!difficultyChart(result, options.campaign)
                 .save(QString::fromStdString(parsed.chart), "PNG")) {
            std::cerr << parsed.chart << ": cannot write it\n";
            ok = false;
        }
    }
    if (!parsed.heatmap.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parsed.heatmap, ec);
        for (size_t l = 0; l < options.levels.size(); ++l) {
            std::vector<LossMark> losses;
            for (const ProfileStats &stats : result.profiles) {
                const auto &mine = stats.levels[l].losses;
                losses.insert(losses.end(), mine.begin(), mine.end());
            }
            const int32_t level = options.levels[l];
            const auto path =
                std::filesystem::path(parsed.heatmap) / ("level" + std::to_string(level) + ".png");
            const QImage picture = heatMap(set.levels[size_t(level)], losses, level,
                                           result.profiles[0].levels[l].record.fuelGrade);
            if (!picture.save(QString::fromStdString(path.string()), "PNG")) {
                std::cerr << path.string() << ": cannot write it\n";
                ok = false;
            }
        }
    }
    return ok ? 0 : kExitFailed;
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
    if (command == "playtest")
        return playtestCommand(rest);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << usage();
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
