// SPDX-License-Identifier: GPL-3.0-or-later
#include "playstats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvo::levels {

// Boils one player's flights on a level down to counts, medians and loss marks, and judges how far
// the win rate can be relied on. A table is filled once by summarise(); rates, shares and
// intervals are then worked out from its counts on each call. The comparison of two levels and the
// expected attempts build on those figures.
Interval wilsonInterval(int64_t wins, int64_t n)
{
    // Without trials nothing is known, so the interval is the whole range.
    if (n <= 0)
        return {0, 1};
    const double z = 1.959963984540054;
    const double p = double(wins) / double(n);
    const double z2n = z * z / double(n);
    // The centre is pulled towards one half, most strongly for few flights: 10 wins of 10 give a
    // centre near 0.861 and a lower bound near 0.722.
    const double centre = (p + z2n / 2) / (1 + z2n);
    const double half =
        z / (1 + z2n) * std::sqrt(p * (1 - p) / double(n) + z * z / (4.0 * double(n) * double(n)));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double LevelStats::shareOfFlights(Ending ending) const
{
    return flights ? double(endings[size_t(ending)]) / flights : 0;
}

double LevelStats::shareOfLosses(Ending ending) const
{
    return ending != Ending::Won && lost() ? double(endings[size_t(ending)]) / lost() : 0;
}

bool risesBeyondNoise(const LevelStats &earlier, const LevelStats &later)
{
    if (earlier.winRate() >= 0.99 && later.winRate() >= 0.99)
        return false;
    return later.interval().low > earlier.interval().high;
}

double ProfileStats::expectedAttempts() const
{
    double sum = 0;
    // 250 wins in 1000 flights add 4 attempts; a single level never won makes the whole sum
    // infinite.
    for (const LevelStats &level : levels)
        sum += level.wins() > 0 ? double(level.flights) / level.wins()
                                : std::numeric_limits<double>::infinity();
    return sum;
}

namespace {

double median(std::vector<int32_t> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Dividing by 2.0 keeps the half: 3 and 4 give 3.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

LevelStats summarise(int32_t level, const CampaignRecord &record,
                     const std::vector<FlightResult> &flights)
{
    LevelStats stats;
    stats.level = level;
    stats.record = record;
    stats.flights = int32_t(flights.size());
    std::vector<int32_t> shield;
    std::vector<int32_t> fuel;
    std::vector<int32_t> ticks;
    for (const FlightResult &f : flights) {
        // Each flight is counted under exactly one ending, which lost() relies on when it
        // subtracts the wins.
        ++stats.endings[size_t(f.ending)];
        if (f.ending == Ending::Won) {
            shield.push_back(f.shield);
            fuel.push_back(f.fuel);
            ticks.push_back(f.ticks);
        } else {
            // The casts are needed because braces refuse a narrowing conversion.
            stats.losses.push_back({int16_t(f.x), int16_t(f.y), f.ending});
        }
    }
    stats.medianShield = median(shield);
    stats.medianFuel = median(fuel);
    stats.medianSeconds = median(ticks) * kTickMs / 1000.0;
    return stats;
}

} // namespace talvo::levels
