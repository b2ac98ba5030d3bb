// SPDX-License-Identifier: GPL-3.0-or-later
// playtest: whole flights of the simulated players, reported as text, Markdown, JSON, a chart,
// heat maps and the lost flights' tapes.
#include "cli.h"
#include "commands.h"
#include "levelanalysis/playdigest.h"
#include "levelanalysis/playreport.h"
#include "levelanalysis/playtest.h"
#include "levelchoice.h"
#include "levelpictures/playtestpicture.h"
#include "model/tape.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>

namespace talvo::levels {

namespace {

// The playtest the options ask for: the levels (all unless given) and the players (all unless
// given); `error` is a usage error.
struct PlaytestRequest
{
    // Both lists in it are filled by playtestRequest and can be incomplete when `error` is set.
    PlaytestOptions options;
    std::string error;
};

// Copies the parsed figures as they stand, then reads each positional word as a level number. The
// first bad word ends the work with the options half filled, so the caller has to look at `error`
// before using them. A repeated level is kept: "3 3" gives the list {3, 3}.
PlaytestRequest playtestRequest(const Options &parsed)
{
    PlaytestRequest request;
    PlaytestOptions &options = request.options;
    options.flights = parsed.flights;
    options.campaign = parsed.campaign;
    options.seed = parsed.seed;
    options.threads = parsed.threads;
    options.profiles = parsed.players;
    // Tapes of lost flights are asked for just when there is a directory for writeLostTapes to put
    // them in.
    options.tapeLosses = !parsed.tapes.empty();
    for (const std::string &text : parsed.positional) {
        const auto level = parseNumber(text, 0, kLastLevel);
        if (!level) {
            request.error = "no level " + text + ": levels are 0 to " + std::to_string(kLastLevel);
            return request;
        }
        options.levels.push_back(*level);
    }
    // With no level words the list becomes 0, 1, 2 and so on up to kLevelCount - 1.
    if (options.levels.empty()) {
        for (int32_t level = 0; level < kLevelCount; ++level)
            options.levels.push_back(level);
    }
    // The options hold pointers to the profiles, not copies, so the profiles have to outlive the
    // run. The player list must not stay empty, because writeHeatMaps reads the first player's
    // result.
    if (options.profiles.empty()) {
        for (const Profile &profile : playerProfiles())
            options.profiles.push_back(&profile);
    }
    return request;
}

// The chart's lettering needs the font database, which needs a GUI application; no window is ever
// shown.
std::unique_ptr<QGuiApplication> fontDatabase()
{
    // A platform already chosen in the environment is respected. Otherwise "offscreen" lets the
    // application start without a display, and it must be set before the application is
    // constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
    // static and outlast this function.
    static int argc = 1;
    static char name[] = "talvo-levels";
    static char *argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The level file's SHA-256 in hex, as sha256sum prints it, for the stamp on a table.
std::string fileSha256(const std::string &path)
{
    // Binary mode keeps line ends untranslated, so the hash covers the bytes as stored.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// The casual player with one figure moved at a time, on the same levels and seed.
PlaytestResult sensitivityRun(const LevelSet &set, const PlaytestOptions &options)
{
    // The copy carries over levels, flights, seed, campaign and threads; replacing the profiles is
    // the one change, so the two results can be compared.
    PlaytestOptions variants = options;
    variants.profiles.clear();
    for (const Profile &profile : sensitivityProfiles())
        variants.profiles.push_back(&profile);
    return runPlaytest(set.levels, variants);
}

// The slowest time is the maximum over the main run's tables: 0.40, 1.25 and 0.90 print 1.25, and
// no tables print 0.00. The whole-run time also includes the sensitivity run when there was one.
void printTimes(const PlaytestResult &result, double seconds, int32_t threads)
{
    double slowest = 0;
    for (double t : result.tableSeconds)
        slowest = std::max(slowest, t);
    std::cout << std::fixed << std::setprecision(2) << "tables: slowest " << slowest
              << " s per level; whole run " << seconds << " s on " << threads << " threads\n";
}

bool writeChart(const std::string &path, const PlaytestResult &result, bool campaign)
{
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as chart.png has an empty parent and needs no directory. An error in
    // creating one is not reported here; the save below then fails and reports the path.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (difficultyChart(result, campaign).save(QString::fromStdString(path), "PNG"))
        return true;
    std::cerr << path << ": cannot write it\n";
    return false;
}

// DIR/levelN.png for every level flown: where the flights of all players were lost.
bool writeHeatMaps(const std::string &dir, const LevelSet &set, const PlaytestOptions &options,
                   const PlaytestResult &result)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = true;
    // `l` is a place in the list of levels flown, not a level number. With levels {3, 7}, l = 1
    // reads each player's levels[1], but the map is set.levels[7] and the file is level7.png.
    for (size_t l = 0; l < options.levels.size(); ++l) {
        std::vector<LossMark> losses;
        for (const ProfileStats &stats : result.profiles) {
            const auto &mine = stats.levels[l].losses;
            losses.insert(losses.end(), mine.begin(), mine.end());
        }
        const int32_t level = options.levels[l];
        const auto path = std::filesystem::path(dir) / ("level" + std::to_string(level) + ".png");
        // The losses are pooled over all players, while the fuel grade comes from the first
        // player's record alone.
        const QImage picture = heatMap(set.levels[size_t(level)], losses, level,
                                       result.profiles[0].levels[l].record.fuelGrade);
        if (!picture.save(QString::fromStdString(path.string()), "PNG")) {
            std::cerr << path.string() << ": cannot write it\n";
            ok = false;
        }
    }
    return ok;
}

// DIR/levelN-PLAYER-NNNN.tape for every lost flight, with the level file's hash.
bool writeLostTapes(const std::string &dir, const PlaytestResult &result, const std::string &sha256)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = true;
    for (const LostFlight &lost : result.lostFlights) {
        // The result is const, so a copy takes the hash. It is added here because runPlaytest is
        // given the levels and not the file they came from.
        Tape tape = lost.tape;
        tape.levelSetSha256 = sha256;
        // Room for seven digits and the terminator. Index 42 becomes 0042, and 12345 keeps its
        // five digits, since %04d pads but does not cut.
        char number[8];
        std::snprintf(number, sizeof number, "%04d", int(lost.index));
        const std::string name = "level" + std::to_string(lost.level) + "-" + lost.profile->name +
                                 "-" + number + ".tape";
        // The write stands before `&& ok`, so it is still tried after an earlier one failed. The
        // other order would skip every file after the first failure.
        ok = writeText((std::filesystem::path(dir) / name).string(), writeTape(tape)) && ok;
    }
    return ok;
}

// The files the options ask for; false when one of them could not be written.
bool writeOutputs(const Options &parsed, const LevelSet &set, const PlaytestOptions &options,
                  const PlaytestResult &result, const PlaytestResult &sensitivity,
                  const PlaytestStamp &stamp)
{
    bool ok = true;
    if (!parsed.markdown.empty())
        ok = writeText(parsed.markdown, markdownReport(result, sensitivity, stamp)) && ok;
    if (!parsed.json.empty())
        ok = writeText(parsed.json, jsonReport(result, sensitivity, stamp)) && ok;
    if (!parsed.chart.empty())
        ok = writeChart(parsed.chart, result, options.campaign) && ok;
    if (!parsed.heatmap.empty())
        ok = writeHeatMaps(parsed.heatmap, set, options, result) && ok;
    if (!parsed.tapes.empty())
        ok = writeLostTapes(parsed.tapes, result, stamp.levelFileSha256) && ok;
    return ok;
}

} // namespace

// Usage errors are settled before the level file is loaded, and a refused playtest ends before any
// report or file is made. Text goes to standard output first and the files come last, so a failed
// write still leaves the full report printed.
int playtestCommand(const Arguments &args)
{
    const Options parsed = parseOptions(args, {"--file", "--player", "--flights", "--campaign",
                                               "--seed", "--threads", "--heatmap", "--chart",
                                               "--markdown", "--json", "--sensitivity", "--tapes"});
    if (!parsed.error.empty())
        return usageError(parsed.error);
    const PlaytestRequest request = playtestRequest(parsed);
    if (!request.error.empty())
        return usageError(request.error);
    const PlaytestOptions &options = request.options;
    const auto loaded = loadAllLevels(parsed.file);
    if (!loaded)
        return kExitFailed;
    const LevelSet &set = *loaded;
    // Held until the function returns, because writeOutputs draws the chart and needs the font
    // database then. Without a chart it stays null.
    const std::unique_ptr<QGuiApplication> app = parsed.chart.empty() ? nullptr : fontDatabase();

    const auto began = std::chrono::steady_clock::now();
    const PlaytestResult result = runPlaytest(set.levels, options);
    // Every refusal is listed before giving up, so one run shows all the levels at fault.
    if (!result.refused.empty()) {
        for (const std::string &failure : result.refused)
            std::cerr << parsed.file << ": " << failure << "\n";
        std::cerr << "talvo-levels: no playtest: a flight can neither start nor end there\n";
        return kExitFailed;
    }
    // When not asked for, an empty result takes its place, and the Markdown and JSON reports
    // receive that.
    const PlaytestResult sensitivity =
        parsed.sensitivity ? sensitivityRun(set, options) : PlaytestResult{};
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    // The players' behaviour on the whole level set, whichever levels and players were flown.
    const PlaytestStamp stamp{
        options.seed, options.flights, options.campaign, fileSha256(parsed.file),
        digestText(behaviourDigest(set.levels, options.seed, options.campaign))};
    std::cout << textReport(result, stamp);
    if (parsed.sensitivity)
        std::cout << "sensitivity of the casual player\n\n" << textReport(sensitivity, stamp);
    printTimes(result, seconds, options.threads);
    return writeOutputs(parsed, set, options, result, sensitivity, stamp) ? 0 : kExitFailed;
}

} // namespace talvo::levels
