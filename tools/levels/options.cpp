// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include "cli.h"

#include <algorithm>
#include <charconv>

namespace talvo::levels {

namespace {

using Value = std::optional<std::string>;

// An option without a value: false when `arg` is none of them.
bool setFlag(Options &options, const std::string &arg)
{
    if (arg == "--route")
        options.route = true;
    else if (arg == "--campaign")
        options.campaign = true;
    else if (arg == "--sensitivity")
        options.sensitivity = true;
    else
        return false;
    return true;
}

// The limit constant is the low end of the range and the start constant the high end, so grades
// count down from the start. The message spells both out as literals and has to follow if either
// constant changes.
void setFuelGrade(Options &options, const Value &value)
{
    const auto grade =
        value ? parseNumber(*value, kSupplyGradeLimit, kSupplyGradeStart) : std::nullopt;
    if (grade)
        options.fuelGrade = *grade;
    else
        options.error = "--fuel-grade needs a grade from 3 to 6";
}

void addPlayer(Options &options, const Value &value)
{
    // The profile points into the static table behind playerProfiles(), so it stays valid after
    // parsing and can be compared by address.
    const Profile *profile = value ? findProfile(*value) : nullptr;
    // A missing value and an unknown name both end here, but just the unknown one is quoted.
    // Naming a player twice keeps its first place in the list and is no error.
    if (!profile)
        options.error = "--player needs " + playerNames(playerProfiles()) +
                        (value ? ", not " + *value : std::string());
    else if (std::find(options.players.begin(), options.players.end(), profile) ==
             options.players.end())
        options.players.push_back(profile);
}

void setFlights(Options &options, const Value &value)
{
    // 0, 10000001 and a missing value are all refused, and the count keeps its earlier value.
    const auto n = value ? parseNumber(*value, 1, 10000000) : std::nullopt;
    if (n)
        options.flights = *n;
    else
        options.error = "--flights needs a number of flights of at least 1";
}

void setThreads(Options &options, const Value &value)
{
    const auto n = value ? parseNumber(*value, 1, 256) : std::nullopt;
    if (n)
        options.threads = *n;
    else
        options.error = "--threads needs a number from 1 to 256";
}

void setSeed(Options &options, const Value &value)
{
    uint64_t seed = 0;
    const char *end = value ? value->data() + value->size() : nullptr;
    const auto parsed =
        value ? std::from_chars(value->data(), end, seed) : std::from_chars_result{};
    // Without a value, the default result has no error and a null ptr equal to the null end, so
    // the test of `value` is what keeps a bare --seed from passing as 0. The ptr test refuses
    // "12x", where parsing stops after 12.
    if (value && parsed.ec == std::errc() && parsed.ptr == end)
        options.seed = seed;
    else
        options.error = "--seed needs a whole number";
}

struct NumberOption
{
    std::string_view name;
    // Called even when the value is missing, so each setter words its own error.
    void (*set)(Options &, const Value &);
};
constexpr NumberOption kNumberOptions[] = {{"--fuel-grade", setFuelGrade},
                                           {"--player", addPlayer},
                                           {"--flights", setFlights},
                                           {"--threads", setThreads},
                                           {"--seed", setSeed}};

// The options whose value is a file or a directory.
struct TextOption
{
    std::string_view name;
    // A pointer to member lets one loop fill whichever string the name selects.
    std::string Options::*field;
};
constexpr TextOption kTextOptions[] = {
    {"--file", &Options::file},   {"--heatmap", &Options::heatmap},
    {"--tapes", &Options::tapes}, {"--chart", &Options::chart},
    {"--json", &Options::json},   {"--markdown", &Options::markdown}};

void setValue(Options &options, const std::string &arg, const Value &value)
{
    for (const NumberOption &option : kNumberOptions) {
        if (option.name == arg) {
            option.set(options, value);
            return;
        }
    }
    // Number options have returned by now, so this covers the text options, which share one check
    // for a missing value.
    if (!value) {
        options.error = arg == "--file" ? "--file needs a file name" : arg + " needs a value";
        return;
    }
    for (const TextOption &option : kTextOptions) {
        if (option.name == arg)
            options.*option.field = *value;
    }
}

} // namespace

std::optional<int32_t> parseNumber(const std::string &text, int32_t low, int32_t high)
{
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x" stops early, an empty text or "+5" has no number to
    // read, and one too big for int32_t sets `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

Options parseOptions(const std::vector<std::string> &args,
                     std::initializer_list<std::string_view> takes)
{
    Options options;
    // Stops at the first error, so a later one can't overwrite its message.
    for (size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        const std::string &arg = args[i];
        // `takes` is asked first: an option that another command accepts is still unknown here.
        if (std::find(takes.begin(), takes.end(), arg) == takes.end()) {
            // A lone "-" is positional.
            if (arg.size() > 1 && arg[0] == '-')
                options.error = "unknown option " + arg;
            else
                options.positional.push_back(arg);
        } else if (!setFlag(options, arg)) {
            // The next argument is taken as the value even if it starts with '-', and ++i keeps
            // the loop from reading it again: in "--seed 7 a", 7 is the seed and "a" is
            // positional.
            setValue(options, arg, i + 1 < args.size() ? Value(args[++i]) : std::nullopt);
        }
    }
    return options;
}

} // namespace talvo::levels
