// SPDX-License-Identifier: GPL-3.0-or-later
#include "playreport.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace talvo::levels {

namespace {

// The causes of a loss in the order they are decided.
constexpr Ending kLossCauses[] = {Ending::TimeLimit, Ending::OutOfFuel, Ending::Wall, Ending::Bots};

// Formats on a stream of its own, so the notation and precision never stick to the report's
// stream. An infinite value, as from a level never won, comes out as "inf".
std::string fixed(double value, int precision)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(precision) << value;
    return text.str();
}

// Takes a fraction, not a percentage, and leaves the sign to the caller: 0.4567 gives "45.7".
std::string percent(double rate)
{
    return fixed(rate * 100, 1);
}

// Right-aligns by putting spaces in front. The widths are compared before subtracting because
// size_t would wrap below zero; text longer than its column is kept whole and pushes the row
// right. The width counts bytes, so only ASCII text lines up.
std::string padded(const std::string &text, size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string gradesText(const CampaignRecord &record)
{
    return std::to_string(record.sensorGrade) + "/" + std::to_string(record.fuelGrade) + "/" +
           std::to_string(record.shieldGrade);
}

// Ends without punctuation because the text report follows it with a blank line and the Markdown
// report with a full stop.
std::string stampText(const PlaytestStamp &stamp)
{
    return "seed " + std::to_string(stamp.seed) + ", " + std::to_string(stamp.flights) +
           " flights per level and player, " +
           (stamp.campaign ? "campaign grades" : "starting grades") + ", level file sha256 " +
           stamp.levelFileSha256 + ", behaviour digest " + stamp.behaviourDigest;
}

void printProfile(std::ostream &out, const ProfileStats &stats, bool campaign)
{
    out << stats.profile->describe() << "\n";
    // The headings are spaced by hand to the widths padded() gets below: 5, 8, 9, 8, 16, 8, 7 and
    // 8, then four spaces before the causes. Change a width and its heading together; the order of
    // the causes must likewise match kLossCauses.
    out << "level  grades  flights   won %   95 % interval  shield   fuel  time s    lost: time "
           "limit / out of fuel / wall / bots, % of losses\n";
    for (const LevelStats &level : stats.levels) {
        const Interval ci = level.interval();
        std::string causes;
        for (const Ending cause : kLossCauses) {
            // A level without losses shows "-" for each cause, since shareOfLosses() would give 0
            // there and read like a measured share.
            causes += (causes.empty() ? "" : " / ") +
                      (level.lost() ? percent(level.shareOfLosses(cause)) : std::string("-"));
        }
        // The int casts drop the half that an even number of wins can leave in a median: 42.5
        // prints as 42. With no wins the three medians print as 0, 0 and 0.0.
        out << padded(std::to_string(level.level), 5) << padded(gradesText(level.record), 8)
            << padded(std::to_string(level.flights), 9) << padded(percent(level.winRate()), 8)
            << padded(percent(ci.low) + " - " + percent(ci.high), 16)
            << padded(std::to_string(int(level.medianShield)), 8)
            << padded(std::to_string(int(level.medianFuel)), 7)
            << padded(fixed(level.medianSeconds, 1), 8) << "    " << causes << "\n";
    }
    if (campaign) {
        out << "expected attempts to finish the game (sum of 1 / pass rate): "
            << fixed(stats.expectedAttempts(), 1) << "\n";
    }
    // Compares neighbours in the order the levels were played, which need not be numeric.
    // Intervals of 40 to 46 % and then 48 to 54 % print the line, as 48 is above 46; overlapping
    // ones print nothing.
    for (size_t i = 1; i < stats.levels.size(); ++i) {
        if (risesBeyondNoise(stats.levels[i - 1], stats.levels[i])) {
            out << "the curve rises from level " << stats.levels[i - 1].level << " to "
                << stats.levels[i].level << " by more than the intervals\n";
        }
    }
    out << "\n";
}

std::string rateCell(const LevelStats &level)
{
    const Interval ci = level.interval();
    return percent(level.winRate()) + " % (" + percent(ci.low) + "–" + percent(ci.high) + ")";
}

// The result points into `result` and lasts only as long as its profiles stay put. Null means no
// profile has that name, and the Markdown report then leaves out the casual columns.
const ProfileStats *casualOf(const PlaytestResult &result)
{
    for (const ProfileStats &p : result.profiles) {
        if (p.profile->name == "casual")
            return &p;
    }
    return nullptr;
}

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    // Only the quote and the backslash get a backslash in front; the bytes of a multibyte UTF-8
    // character match neither and pass through whole.
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string jsonNumber(double value)
{
    // JSON has no infinity or NaN. This is how the expected attempts of a player who never won
    // some level become null.
    if (!std::isfinite(value))
        return "null";
    std::ostringstream text;
    text << std::setprecision(10) << value;
    return text.str();
}

// Writes just the array, after a key the caller has already written, so that both sets of players
// share one layout. Commas go before each element but the first, which keeps an empty result a
// valid empty array.
void jsonPlayers(std::ostream &out, const PlaytestResult &result)
{
    out << "[";
    for (size_t p = 0; p < result.profiles.size(); ++p) {
        const ProfileStats &stats = result.profiles[p];
        const Profile &who = *stats.profile;
        out << (p ? "," : "") << "\n    {\"name\": " << jsonString(who.name)
            << ", \"reaction\": " << who.reaction << ", \"timingSd\": " << jsonNumber(who.timingSd)
            << ", \"pressesPerSecond\": " << jsonNumber(who.pressesPerSecond)
            << ", \"seesAll\": " << (who.seesAll ? "true" : "false")
            << ", \"expectedAttempts\": " << jsonNumber(stats.expectedAttempts())
            << ", \"levels\": [";
        for (size_t l = 0; l < stats.levels.size(); ++l) {
            const LevelStats &level = stats.levels[l];
            const Interval ci = level.interval();
            out << (l ? "," : "") << "\n      {\"level\": " << level.level
                << ", \"grades\": {\"sensor\": " << level.record.sensorGrade
                << ", \"fuel\": " << level.record.fuelGrade
                << ", \"shield\": " << level.record.shieldGrade << "}"
                << ", \"flights\": " << level.flights << ", \"wins\": " << level.wins()
                << ", \"winRate\": " << jsonNumber(level.winRate()) << ", \"interval\": ["
                << jsonNumber(ci.low) << ", " << jsonNumber(ci.high) << "]"
                << ", \"medianShield\": " << jsonNumber(level.medianShield)
                << ", \"medianFuel\": " << jsonNumber(level.medianFuel)
                << ", \"medianSeconds\": " << jsonNumber(level.medianSeconds) << ", \"lost\": {";
            // Raw counts under the names endingName() gives, not shares. `c` only places the
            // commas; the count is looked up by the ending's own value, since kLossCauses has its
            // own order.
            for (size_t c = 0; c < std::size(kLossCauses); ++c) {
                out << (c ? ", " : "") << jsonString(endingName(kLossCauses[c])) << ": "
                    << level.endings[size_t(kLossCauses[c])];
            }
            out << "}}";
        }
        out << "]}";
    }
    out << "\n  ]";
}

} // namespace

std::string textReport(const PlaytestResult &result, const PlaytestStamp &stamp)
{
    std::ostringstream out;
    out << "playtest: " << stampText(stamp) << "\n\n";
    for (const ProfileStats &stats : result.profiles)
        printProfile(out, stats, stamp.campaign);
    return out.str();
}

std::string markdownReport(const PlaytestResult &result, const PlaytestResult &sensitivity,
                           const PlaytestStamp &stamp)
{
    std::ostringstream out;
    out << "Measured with " << stampText(stamp) << ".\n\n";
    const ProfileStats *casual = casualOf(result);
    out << "| Level |";
    for (const ProfileStats &p : result.profiles)
        out << " " << p.profile->name << " |";
    if (casual)
        out << " casual, lost to the time limit / out of fuel / a wall / bots, % of all flights |";
    // One rule cell per heading: the level, each profile, and the causes if casual was found. The
    // three tests of `casual` must agree or the table falls apart.
    out << "\n|---|";
    for (size_t i = 0; i < result.profiles.size(); ++i)
        out << "---|";
    if (casual)
        out << "---|";
    out << "\n";
    // The first profile sets the rows, and the others are indexed by the same position, so every
    // profile must hold at least as many levels.
    const size_t levels = result.profiles.empty() ? 0 : result.profiles[0].levels.size();
    for (size_t l = 0; l < levels; ++l) {
        out << "| " << result.profiles[0].levels[l].level << " |";
        for (const ProfileStats &p : result.profiles)
            out << " " << rateCell(p.levels[l]) << " |";
        if (casual) {
            const LevelStats &level = casual->levels[l];
            std::string causes;
            // Shares of all flights here, unlike the text report: with 1000 flights, 200 lost and
            // 50 of those to walls, this prints 5.0 where the text report prints 25.0.
            for (const Ending cause : kLossCauses)
                causes += (causes.empty() ? "" : " / ") + percent(level.shareOfFlights(cause));
            out << " " << causes << " % |";
        }
        out << "\n";
    }
    for (const ProfileStats &p : result.profiles) {
        // The address tells the first profile from the rest, which works only while the loop takes
        // references rather than copies.
        out << (&p == &result.profiles.front() ? "\nExpected attempts to finish the game: " : ", ")
            << p.profile->name << " " << fixed(p.expectedAttempts(), 1);
    }
    out << ".\n";

    // This test also makes the profiles[0] below valid.
    if (!sensitivity.profiles.empty()) {
        out << "\nThe casual player with one figure moved, each a whole profile with its own "
               "tables (win rate, 95 % interval):\n\n| Level |";
        if (casual)
            out << " casual |";
        for (const ProfileStats &p : sensitivity.profiles)
            out << " " << p.profile->name << " |";
        out << "\n|---|";
        for (size_t i = 0; i < sensitivity.profiles.size() + (casual ? 1 : 0); ++i)
            out << "---|";
        out << "\n";
        for (size_t l = 0; l < sensitivity.profiles[0].levels.size(); ++l) {
            out << "| " << sensitivity.profiles[0].levels[l].level << " |";
            // Matched by position, not by level number, so both playtests must have flown the same
            // levels in the same order.
            if (casual && l < casual->levels.size())
                out << " " << rateCell(casual->levels[l]) << " |";
            for (const ProfileStats &p : sensitivity.profiles)
                out << " " << rateCell(p.levels[l]) << " |";
            out << "\n";
        }
    }
    return out.str();
}

std::string jsonReport(const PlaytestResult &result, const PlaytestResult &sensitivity,
                       const PlaytestStamp &stamp)
{
    std::ostringstream out;
    // The seed is written as a full 64-bit integer; a reader that keeps numbers as doubles loses
    // exactness above 2^53.
    out << "{\n  \"seed\": " << stamp.seed << ",\n  \"flights\": " << stamp.flights
        << ",\n  \"campaign\": " << (stamp.campaign ? "true" : "false")
        << ",\n  \"levelFileSha256\": " << jsonString(stamp.levelFileSha256)
        << ",\n  \"behaviourDigest\": " << jsonString(stamp.behaviourDigest)
        << ",\n  \"players\": ";
    jsonPlayers(out, result);
    out << ",\n  \"sensitivity\": ";
    jsonPlayers(out, sensitivity);
    out << "\n}\n";
    return out.str();
}

} // namespace talvo::levels
