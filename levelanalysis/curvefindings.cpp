// SPDX-License-Identifier: GPL-3.0-or-later
#include "curvefindings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talvo::levels {

namespace {

// Judges each player's win rates along the levels and words what misses the targets as findings.
// curveFindings() puts a player's flown levels in order, then judgeStep() compares neighbours and
// judgeFloor() holds each level against the player's floor, if there is one. Both append to one
// list, so findings come player by player in level order. Rates, intervals and floors are shares
// of one, while cliffPoints is in percentage points.
std::string percent(double share)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", share * 100);
    return text;
}

bool isGentle(const CurveTargets &targets, const Profile &player)
{
    return std::find(targets.gentle.begin(), targets.gentle.end(), player.name) !=
           targets.gentle.end();
}

const double *floorOf(const CurveTargets &targets, const Profile &player)
{
    // The first entry with the player's name counts. The pointer leads into `targets` and is good
    // only as long as that is.
    for (const auto &[name, floor] : targets.floors) {
        if (name == player.name)
            return &floor;
    }
    return nullptr;
}

void judgeStep(const ProfileStats &player, const LevelStats &earlier, const LevelStats &later,
               const CurveTargets &targets, std::vector<CurveFinding> &findings)
{
    const std::string &name = player.profile->name;
    const std::string step = std::to_string(earlier.level) + " to " + std::to_string(later.level);
    // Rises are judged for every player, cliffs only for the gentle ones below.
    if (risesBeyondNoise(earlier, later)) {
        findings.push_back({CurveFinding::Kind::Rise, player.profile, later.level,
                            "Rise: " + name + " wins level " + std::to_string(later.level) +
                                " more often than level " + std::to_string(earlier.level) + " (" +
                                percent(later.winRate()) + " % against " +
                                percent(earlier.winRate()) + " %), beyond the intervals."});
        return;
    }
    if (!isGentle(targets, *player.profile))
        return;
    const double drop = earlier.winRate() - later.winRate();
    if (drop * 100 <= targets.cliffPoints)
        return;
    const Interval interval = dropInterval(earlier, later);
    // Sure only when the whole interval lies beyond the limit: with a limit of 20 points, a drop
    // of 25 is a cliff at 22 to 28, but only a possible one at 15 to 35.
    const bool sure = interval.low * 100 > targets.cliffPoints;
    findings.push_back({sure ? CurveFinding::Kind::Cliff : CurveFinding::Kind::PossibleCliff,
                        player.profile, later.level,
                        std::string(sure ? "Cliff: " : "Possible cliff: ") + name + " falls " +
                            percent(drop) + " points from level " + step + " (95 % interval " +
                            percent(interval.low) + " to " + percent(interval.high) + ")."});
}

void judgeFloor(const ProfileStats &player, const LevelStats &level, double floor,
                std::vector<CurveFinding> &findings)
{
    const Interval interval = level.interval();
    // Even the interval's top must miss the floor: against 0.50, 0.40 to 0.48 is reported, 0.40 to
    // 0.52 is not.
    if (interval.high >= floor)
        return;
    findings.push_back({CurveFinding::Kind::BelowFloor, player.profile, level.level,
                        "Too hard for " + player.profile->name + ": level " +
                            std::to_string(level.level) + " won in " + percent(level.winRate()) +
                            " % (" + percent(interval.low) + " to " + percent(interval.high) +
                            " %), wholly below " + percent(floor) + " %."});
}

} // namespace

Interval dropInterval(const LevelStats &earlier, const LevelStats &later)
{
    const double p1 = earlier.winRate();
    const double p2 = later.winRate();
    const Interval a = earlier.interval();
    const Interval b = later.interval();
    const double drop = p1 - p2;
    // Each end joins the two one-sided margins that push the drop that way, as a root of squares.
    // Rates 0.8 (0.70 to 0.88) and 0.5 (0.40 to 0.60) drop by 0.3, with an interval of about 0.16
    // to 0.43.
    return {drop - std::hypot(p1 - a.low, b.high - p2), drop + std::hypot(a.high - p1, p2 - b.low)};
}

std::vector<CurveFinding> curveFindings(const PlaytestResult &result, const CurveTargets &targets)
{
    std::vector<CurveFinding> findings;
    for (const ProfileStats &player : result.profiles) {
        std::vector<const LevelStats *> levels;
        for (const LevelStats &level : player.levels) {
            // A level without flights has no rate to judge.
            if (level.flights > 0)
                levels.push_back(&level);
        }
        // The neighbour test below relies on ascending levels.
        std::sort(levels.begin(), levels.end(),
                  [](const LevelStats *a, const LevelStats *b) { return a->level < b->level; });
        const double *floor = floorOf(targets, *player.profile);
        for (size_t i = 0; i < levels.size(); ++i) {
            // Only consecutive numbers make a step: if level 4 was not flown, 3 and 5 are not
            // compared.
            if (i > 0 && levels[i - 1]->level + 1 == levels[i]->level)
                judgeStep(player, *levels[i - 1], *levels[i], targets, findings);
            if (floor)
                judgeFloor(player, *levels[i], *floor, findings);
        }
    }
    return findings;
}

} // namespace talvo::levels
