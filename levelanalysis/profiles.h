// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The simulated players' human limits, their hands' press timing, and the grades a campaign
// flies each level with.

#include "model/campaign.h"
#include "model/geometry.h"
#include "model/random.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo::levels {

// A player's motor and perceptual limits.
struct Profile
{
    std::string name;
    int32_t reaction = 0;        // ticks between what the screen shows and acting on it
    double timingSd = 0;         // standard deviation of a press's timing error, in ticks
    double pressesPerSecond = 0; // 0: no limit
    bool seesAll = false;        // reads every bot, hidden or not

    // The fewest ticks between two presses the key rate allows.
    int32_t pressGap() const;
    // The hand's timing-error margin in ticks, two standard deviations rounded up: the player
    // aims a press this far ahead so that its error can fall either side, and its tables count
    // a push only where it does whether the press lands this much early, on time or late.
    int32_t timingMargin() const;
    // Ticks a push is held before the hand presses again: its key gap, with the error either
    // side.
    int32_t holdTicks() const;
    std::string describe() const;
};

// novice, casual, expert, oracle, in that order.
const std::vector<Profile> &playerProfiles();
// The one of them named `name`, if any.
const Profile *findProfile(std::string_view name);
// The same for a name that must be there: std::invalid_argument names one that is not.
const Profile &profile(std::string_view name);

// The players of a table as a sentence: "novice, casual, expert or oracle".
std::string playerNames(const std::vector<Profile> &players);
// Where in a table the oracle is: the player that sees every bot and never errs, so that a level
// it cannot win no person will. None when the table has no such player.
std::optional<size_t> oracleIndex(const std::vector<Profile> &players);

// The casual player with one figure moved at a time: its timing error half a tick smaller and
// larger, its reaction two ticks shorter and longer. Each is a whole profile, with tables made
// for its own error.
const std::vector<Profile> &sensitivityProfiles();

// The record each level of a campaign is started with when every earlier level was won and took
// the upgrade the briefing screen preselects (a lost level is retried with the same record).
std::array<CampaignRecord, kLevelCount> campaignRecords();
// The record of a flight from the start of a game: no upgrade yet.
CampaignRecord startingRecord(int32_t level);
// The record a playtest flies `level` with: the campaign's, or the starting one.
CampaignRecord playtestRecord(int32_t level, bool campaign);

// The press timing of a hand: each intended press lands at its tick plus a normal error,
// rounded, never before `now`, never before the press before it, and never sooner after it than
// the key rate allows.
class Motor
{
public:
    Motor(const Profile &profile, uint64_t seed);
    int32_t land(int32_t intendedTick, int32_t now);

private:
    double gaussian();
    double m_sd;
    int32_t m_gap;
    Random m_random;
    int32_t m_last = -1000000;
};

} // namespace talvo::levels
