// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace talvo::levels {

// Rounds up so that the key rate is never exceeded; a rate of 0 gives a gap of 0, which sets no
// limit.
int32_t Profile::pressGap() const
{
    if (pressesPerSecond <= 0)
        return 0;
    // The small subtraction keeps a quotient that should be whole, but comes out a hair above it
    // in floating point, from rounding up to an extra tick.
    return int32_t(std::ceil(1000.0 / (pressesPerSecond * kTickMs) - 1e-9));
}

int32_t Profile::timingMargin() const
{
    // An sd of 1.5 gives 3 ticks, and 0 gives none.
    return int32_t(std::ceil(2 * timingSd));
}

int32_t Profile::holdTicks() const
{
    // At least one tick even without a key-rate limit: the oracle, with gap and margin 0, holds
    // for 1.
    return std::max(1, pressGap()) + timingMargin() + (timingMargin() > 0 ? 2 : 0);
}

std::string Profile::describe() const
{
    std::ostringstream text;
    text << name << ": reaction " << reaction << " ticks (" << reaction * kTickMs
         << " ms), timing error sd " << timingSd << " ticks, ";
    if (pressesPerSecond > 0)
        text << "at most " << pressesPerSecond << " presses/s";
    else
        text << "no key-rate limit";
    text << (seesAll ? ", sees every bot" : ", sees what the sensor shows");
    return text.str();
}

const std::vector<Profile> &playerProfiles()
{
    // Built on the first call and kept for the whole run, so the pointers and references
    // findProfile() and profile() hand out stay valid.
    static const std::vector<Profile> profiles = {
        {"novice", 10, 3.0, 4.0, false},
        {"casual", 8, 2.0, 6.0, false},
        {"expert", 6, 1.0, 8.0, false},
        {"oracle", 0, 0.0, 0.0, true},
    };
    return profiles;
}

const Profile *findProfile(std::string_view name)
{
    for (const Profile &profile : playerProfiles()) {
        if (profile.name == name)
            return &profile;
    }
    return nullptr;
}

const Profile &profile(std::string_view name)
{
    if (const Profile *profile = findProfile(name))
        return *profile;
    throw std::invalid_argument("no player profile is named \"" + std::string(name) + "\"");
}

std::string playerNames(const std::vector<Profile> &players)
{
    std::string names;
    for (size_t i = 0; i < players.size(); ++i) {
        // One name stands alone, two become "a or b", and an empty table gives an empty string.
        if (i > 0)
            names += i + 1 == players.size() ? " or " : ", ";
        names += players[i].name;
    }
    return names;
}

std::optional<size_t> oracleIndex(const std::vector<Profile> &players)
{
    for (size_t i = 0; i < players.size(); ++i) {
        // Told by its limits, not its name, so a renamed oracle is still found.
        if (players[i].seesAll && players[i].timingSd == 0 && players[i].reaction == 0)
            return i;
    }
    return std::nullopt;
}

const std::vector<Profile> &sensitivityProfiles()
{
    static const std::vector<Profile> profiles = [] {
        const Profile &casual = profile("casual");
        // Four copies of casual (error 2, reaction 8), which become errors 1.5 and 2.5 and
        // reactions 6 and 10.
        std::vector<Profile> variants(4, casual);
        variants[0].timingSd -= 0.5;
        variants[1].timingSd += 0.5;
        variants[2].reaction -= 2;
        variants[3].reaction += 2;
        for (Profile &p : variants) {
            std::ostringstream name;
            // An exact comparison is enough, as an unmoved error is a plain copy of casual's.
            if (p.timingSd != casual.timingSd)
                name << "casual, error " << p.timingSd;
            else
                name << "casual, reaction " << p.reaction;
            p.name = name.str();
        }
        return variants;
    }();
    return profiles;
}

CampaignRecord startingRecord(int32_t level)
{
    CampaignRecord record;
    record.level = level;
    record.upgradeDue = true;
    return record;
}

CampaignRecord playtestRecord(int32_t level, bool campaign)
{
    // The campaign's records are all built anew on each call, and `level` indexes them unchecked,
    // so it must lie from 0 to kLevelCount - 1.
    return campaign ? campaignRecords()[size_t(level)] : startingRecord(level);
}

std::array<CampaignRecord, kLevelCount> campaignRecords()
{
    std::array<CampaignRecord, kLevelCount> records;
    CampaignRecord record; // as the program starts
    // Continue comes once before the loop, so level 0's record already has its preselected
    // upgrade.
    campaignContinue(record, upgradeOptions(record).checked);
    for (int32_t level = 0; level < kLevelCount; ++level) {
        // Copied before the win is concluded: this is the record the level starts with.
        records[size_t(level)] = record;
        if (level == kLastLevel)
            break;
        // A win, as the game concludes one, then Continue with the preselected upgrade.
        concludeLevel(record, Outcome::Won);
        campaignContinue(record, upgradeOptions(record).checked);
    }
    return records;
}

Motor::Motor(const Profile &profile, uint64_t seed)
    : m_sd(profile.timingSd), m_gap(profile.pressGap()), m_random(seed)
{}

double Motor::gaussian()
{
    // Box-Muller on two uniforms in (0, 1].
    const double u1 = (double(m_random.next()) + 1.0) / 4294967296.0;
    // Zero is harmless here; only the logarithm above needs its uniform kept off it.
    const double u2 = double(m_random.next()) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

int32_t Motor::land(int32_t intendedTick, int32_t now)
{
    int32_t tick = intendedTick;
    if (m_sd > 0)
        tick += int32_t(std::lround(gaussian() * m_sd));
    // With a gap of 5 and the last press at 100, one meant for 102 that errs to 101 lands at 105.
    // The far negative first m_last leaves the first press free.
    tick = std::max({tick, now, m_last + std::max(m_gap, 0)});
    // The landed tick is kept, not the intended one, so a late press also holds back the next.
    m_last = tick;
    return tick;
}

} // namespace talvo::levels
