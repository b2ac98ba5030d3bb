// SPDX-License-Identifier: GPL-3.0-or-later
// talvo-levels: writes, checks and proves the level file.

#include "levelcheck.h"
#include "levelset.h"
#include "model/levelfile.h"
#include "model/levelparams.h"
#include "model/thrust.h"
#include "notation.h"
#include "picture.h"
#include "playtest.h"
#include "playtestpicture.h"
#include "search.h"

#include <QGuiApplication>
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

constexpr const char *kUsage =
    "usage: talvo-levels compile OUT.dat SOURCE.txt...\n"
    "       talvo-levels decompile IN.dat DIR\n"
    "       talvo-levels check [--file FILE]\n"
    "       talvo-levels solve LEVEL [--fuel-grade G] [--file FILE]\n"
    "       talvo-levels render LEVEL OUT.png [--route] [--fuel-grade G] [--file FILE]\n"
    "       talvo-levels playtest [LEVEL...] [--player P]... [--flights N] [--campaign]\n"
    "                             [--seed S] [--threads T] [--heatmap DIR] [--chart OUT.png]\n"
    "                             [--markdown OUT.md] [--file FILE]\n"
    "P is novice, casual, expert or oracle (all four unless given).\n"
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
    const Options options = parseOptions(args, false);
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
    const Options options = parseOptions(args, true);
    if (!options.error.empty())
        return usageError(options.error);
    if (options.positional.size() != 1)
        return usageError("solve needs one level number");
    const ChosenLevel chosen = chooseLevel(options, options.positional[0]);
    if (chosen.status != 0)
        return chosen.status;

    Flight params;
    applyLevelParameters(params, chosen.level,
                         Grades{kSensorGradeStart, options.fuelGrade, kSupplyGradeStart});
    std::cout << "level " << chosen.level << ", fuel grade " << options.fuelGrade << ": "
              << params.fuel << " fuel, turbo " << (turboOn(options.fuelGrade) ? "on" : "off")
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

std::string percent(double rate)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << rate * 100;
    return text.str();
}

std::string gradesText(const CampaignRecord &record)
{
    return std::to_string(record.sensorGrade) + "/" + std::to_string(record.fuelGrade) + "/" +
           std::to_string(record.shieldGrade);
}

void printProfile(std::ostream &out, const ProfileStats &stats, bool campaign)
{
    out << stats.profile->describe() << "\n";
    out << "level  grades  flights   won %   95 % interval  shield   fuel  time s   bots %  "
           "walls %  stranded %  timeout %\n";
    for (const LevelStats &level : stats.levels) {
        const Interval ci = level.interval();
        auto share = [&](Ending e) {
            const int32_t losses = level.flights - level.wins();
            return padded(losses ? percent(double(level.endings[size_t(e)]) / losses) : "-", 0);
        };
        std::ostringstream seconds;
        seconds << std::fixed << std::setprecision(1) << level.medianSeconds;
        out << padded(std::to_string(level.level), 5) << padded(gradesText(level.record), 8)
            << padded(std::to_string(level.flights), 9) << padded(percent(level.winRate()), 8)
            << padded(percent(ci.low) + " - " + percent(ci.high), 16)
            << padded(std::to_string(int(level.medianShield)), 8)
            << padded(std::to_string(int(level.medianFuel)), 7) << padded(seconds.str(), 8)
            << padded(share(Ending::Bots), 9) << padded(share(Ending::Walls), 9)
            << padded(share(Ending::Stranded), 12) << padded(share(Ending::Timeout), 11) << "\n";
    }
    if (campaign) {
        std::ostringstream attempts;
        attempts << std::fixed << std::setprecision(1) << stats.expectedAttempts();
        out << "expected attempts to finish the game (sum of 1 / pass rate): " << attempts.str()
            << "\n";
    }
    out << "\n";
}

// The README's table: pass rate and interval per level and profile, and the casual player's
// causes of loss.
std::string markdownTable(const PlaytestResult &result)
{
    std::ostringstream out;
    out << "| Level |";
    for (const ProfileStats &p : result.profiles)
        out << " " << p.profile->name << " |";
    const ProfileStats *casual = nullptr;
    for (const ProfileStats &p : result.profiles) {
        if (p.profile->name == "casual")
            casual = &p;
    }
    if (casual)
        out << " casual, flights lost to bots / walls / stranded / timeout |";
    out << "\n|---|";
    for (size_t i = 0; i < result.profiles.size(); ++i)
        out << "---|";
    if (casual)
        out << "---|";
    out << "\n";
    const size_t levels = result.profiles.empty() ? 0 : result.profiles[0].levels.size();
    for (size_t l = 0; l < levels; ++l) {
        out << "| " << result.profiles[0].levels[l].level << " |";
        for (const ProfileStats &p : result.profiles) {
            const LevelStats &level = p.levels[l];
            const Interval ci = level.interval();
            out << " " << percent(level.winRate()) << " % (" << percent(ci.low) << "–"
                << percent(ci.high) << ") |";
        }
        if (casual) {
            const LevelStats &level = casual->levels[l];
            auto share = [&](Ending e) {
                return percent(double(level.endings[size_t(e)]) / level.flights);
            };
            out << " " << share(Ending::Bots) << " / " << share(Ending::Walls) << " / "
                << share(Ending::Stranded) << " / " << share(Ending::Timeout) << " % |";
        }
        out << "\n";
    }
    for (const ProfileStats &p : result.profiles) {
        std::ostringstream attempts;
        attempts << std::fixed << std::setprecision(1) << p.expectedAttempts();
        out << (&p == &result.profiles.front() ? "\nExpected attempts to finish the game: " : ", ")
            << p.profile->name << " " << attempts.str();
    }
    out << ".\n";
    return out.str();
}

bool writeText(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << path << ": cannot write it\n";
        return false;
    }
    return true;
}

int playtestCommand(const std::vector<std::string> &args)
{
    PlaytestOptions options;
    options.flights = 1000;
    std::string file = kLevelFileName;
    std::string heatmapDir;
    std::string chartPath;
    std::string markdownPath;
    std::vector<std::string> levelArgs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        auto value = [&]() -> std::optional<std::string> {
            if (!hasValue)
                return std::nullopt;
            return args[++i];
        };
        if (arg == "--file" || arg == "--heatmap" || arg == "--chart" || arg == "--markdown") {
            const auto v = value();
            if (!v)
                return usageError(arg + " needs a value");
            (arg == "--file"      ? file
             : arg == "--heatmap" ? heatmapDir
             : arg == "--chart"   ? chartPath
                                  : markdownPath) = *v;
        } else if (arg == "--player") {
            const auto v = value();
            const Profile *profile = v ? findProfile(*v) : nullptr;
            if (!profile)
                return usageError("--player needs novice, casual, expert or oracle" +
                                  (v ? ", not " + *v : std::string()));
            if (std::find(options.profiles.begin(), options.profiles.end(), profile) ==
                options.profiles.end())
                options.profiles.push_back(profile);
        } else if (arg == "--flights") {
            const auto v = value();
            const auto n = v ? parseNumber(*v, 1, 10000000) : std::nullopt;
            if (!n)
                return usageError("--flights needs a number of flights of at least 1");
            options.flights = *n;
        } else if (arg == "--threads") {
            const auto v = value();
            const auto n = v ? parseNumber(*v, 1, 256) : std::nullopt;
            if (!n)
                return usageError("--threads needs a number from 1 to 256");
            options.threads = *n;
        } else if (arg == "--seed") {
            const auto v = value();
            uint64_t seed = 0;
            const char *end = v ? v->data() + v->size() : nullptr;
            const auto parsed =
                v ? std::from_chars(v->data(), end, seed) : std::from_chars_result{};
            if (!v || parsed.ec != std::errc() || parsed.ptr != end)
                return usageError("--seed needs a whole number");
            options.seed = seed;
        } else if (arg == "--campaign") {
            options.campaign = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else {
            levelArgs.push_back(arg);
        }
    }
    for (const std::string &text : levelArgs) {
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
    const auto loaded = loadAllLevels(file);
    if (!loaded)
        return kExitFailed;
    const LevelSet &set = *loaded;

    // The chart's lettering needs the font database, which needs a GUI application; no window
    // is ever shown.
    std::unique_ptr<QGuiApplication> app;
    if (!chartPath.empty()) {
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
            std::cerr << file << ": " << failure << "\n";
        std::cerr << "talvo-levels: no playtest: a flight can neither start nor end there\n";
        return kExitFailed;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    std::cout << "playtest: " << options.flights << " flights per level and player, seed "
              << options.seed << ", "
              << (options.campaign ? "campaign grades (sensor/fuel/shield as the game gives them)"
                                   : "starting grades")
              << "\n\n";
    for (const ProfileStats &stats : result.profiles)
        printProfile(std::cout, stats, options.campaign);
    double slowest = 0;
    for (double t : result.tableSeconds)
        slowest = std::max(slowest, t);
    std::cout << std::fixed << std::setprecision(2) << "tables: slowest " << slowest
              << " s per level; whole run " << seconds << " s on " << options.threads
              << " threads\n";

    bool ok = true;
    if (!markdownPath.empty())
        ok = writeText(markdownPath, markdownTable(result)) && ok;
    for (const std::string &path : {chartPath, markdownPath}) {
        if (!path.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        }
    }
    if (!chartPath.empty() &&
        !difficultyChart(result, options.campaign).save(QString::fromStdString(chartPath), "PNG")) {
        std::cerr << chartPath << ": cannot write it\n";
        ok = false;
    }
    if (!heatmapDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(heatmapDir, ec);
        for (size_t l = 0; l < options.levels.size(); ++l) {
            std::vector<LossMark> losses;
            for (const ProfileStats &stats : result.profiles) {
                const auto &mine = stats.levels[l].losses;
                losses.insert(losses.end(), mine.begin(), mine.end());
            }
            const int32_t level = options.levels[l];
            const auto path =
                std::filesystem::path(heatmapDir) / ("level" + std::to_string(level) + ".png");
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
