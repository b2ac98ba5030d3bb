// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What many flights of one player on one level add up to.

#include "model/campaign.h"
#include "playflight.h"
#include "profiles.h"

#include <array>
#include <vector>

namespace talvo::levels {

struct Interval
{
    double low = 0;
    double high = 0;
};
// The 95 % Wilson score interval of `wins` successes in `n` trials.
Interval wilsonInterval(int64_t wins, int64_t n);

struct LossMark
{
    int16_t x = 0;
    int16_t y = 0;
    Ending ending = Ending::Bots;
};

struct LevelStats
{
    int32_t level = 0;
    CampaignRecord record;
    int32_t flights = 0;
    std::array<int32_t, kEndings> endings{};
    double medianShield = 0; // on a win
    double medianFuel = 0;
    double medianSeconds = 0;
    std::vector<LossMark> losses;

    int32_t wins() const { return endings[size_t(Ending::Won)]; }
    int32_t lost() const { return flights - wins(); }
    double winRate() const { return flights ? double(wins()) / flights : 0; }
    Interval interval() const { return wilsonInterval(wins(), flights); }
    // The flights that ended so, over all flights; and over the flights lost (0 with none).
    double shareOfFlights(Ending ending) const;
    double shareOfLosses(Ending ending) const;
};

// The flights of one player on one level, in one table.
LevelStats summarise(int32_t level, const CampaignRecord &record,
                     const std::vector<FlightResult> &flights);

// Whether a player's curve rises from `earlier` to `later` by more than the noise: the later
// level's lower bound above the earlier level's upper bound, unless both win 99 % or more.
bool risesBeyondNoise(const LevelStats &earlier, const LevelStats &later);

struct ProfileStats
{
    const Profile *profile = nullptr;
    std::vector<LevelStats> levels;
    // The sum of 1 / pass rate over the levels played: the attempts a game takes on average.
    double expectedAttempts() const;
};

} // namespace talvo::levels
