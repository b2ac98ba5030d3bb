// SPDX-License-Identifier: GPL-3.0-or-later
// The player's decision a tick: take in the screen a reaction old, predict the vessel, follow
// the plan of the first table with a way on, and dodge when the plan heads for a bot.
#include "player.h"

#include "model/replay.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace talvo::levels {

namespace {

// A bot expected closer than this to where the plan heads makes the player dodge (contact is
// below 23 pixels).
constexpr int32_t kThreatRadius = 27;
constexpr int32_t kDangerRadius = BotForecast::kDangerRadius;

// While the vessel drifts the player decides again next tick, and nine decisions in ten ask of
// the state a tick's drift on from `s`. This fetches what that decision reads into the cache
// while the model's tick runs, so that its misses overlap the tick instead of following it:
// the kept plans of the tables of `ladder` it asks (the first up to `steered`, the one it
// steers by now); after a dodge, the costs of every speed there in `steered` and the tight
// table, which the next dodge weighs (a position's costs may straddle two cache lines); and the
// free runs ahead of that state, weighed for its danger, and of the vessel on the screen the
// next prediction starts from (`seen`, a tick on). The player is memory-bound, and a flight is
// measurably slower without it (bench/README.md).
// Each prefetch goes through an address the caller reads anyway, and the function is inlined
// by force: GCC takes a function of nothing but prefetches for one without effects and drops
// every call to it, so the prefetches must land in the caller's own code.
[[gnu::always_inline]] inline void fetchAheadOfNextTick(
    const PreparedLevel &level, const std::vector<std::unique_ptr<GoalTable>> &ladder,
    const GoalTable &steered, bool dodged, const RouteStep &s, const RouteStep &seen)
{
    const RouteStep next{s.x + s.dx, s.y + s.dy, s.dx, s.dy};
    for (const auto &asked : ladder) {
        __builtin_prefetch(asked->keptPlan(next));
        if (asked.get() == &steered)
            break;
    }
    if (dodged) {
        for (const GoalTable *weighed :
             std::array<const GoalTable *, 2>{&steered, ladder.back().get()}) {
            if (const uint32_t *costs = weighed->costsAt(next.x, next.y)) {
                __builtin_prefetch(costs);
                __builtin_prefetch(costs + GoalTable::kSpeeds - 1);
            }
        }
    }
    __builtin_prefetch(level.driftAheadAt(next.x, next.y));
    __builtin_prefetch(level.driftAheadAt(seen.x + seen.dx, seen.y + seen.dy));
}

} // namespace

Player::Player(const PreparedLevel &level, const Profile &profile)
    : m_level(level), m_profile(profile), m_timingMargin(profile.timingMargin()),
      m_pressGap(profile.pressGap()), m_hold(profile.holdTicks()), m_tables(level.tables(profile)),
      m_screens(std::bit_ceil(size_t(profile.reaction + 3))),
      // A press lands within a few standard deviations of its aim, later only when the key rate
      // holds it back: past that, a press the screen never showed did nothing.
      m_forget(int32_t(std::ceil(4 * profile.timingSd)) + profile.pressGap() + 2),
      m_bots(level, profile)
{}

const Observation &Player::screen(int32_t index) const
{
    return m_screens[ringSlot(index)];
}

Observation &Player::screenToShow(int32_t index)
{
    return m_screens[ringSlot(index)];
}

PlayerDecision Player::decide(int32_t tick)
{
    const int32_t seenAt = tick - m_profile.reaction;
    if (seenAt < 0)
        return {};
    while (m_absorbed < seenAt)
        absorb(m_absorbed + 1);
    if (tick < m_nextDecision)
        return {};
    const int32_t aim = tick + m_timingMargin;
    int32_t fuel = 0;
    RouteStep s;
    if (!predict(seenAt, aim, s, fuel) || fuel <= 0)
        return {};
    if (const int32_t brake = brakeKey(s); brake >= 0)
        return press(tick, brake, aim);
    const Course course = courseFrom(s, fuel);
    const Steer steer = steerClearOfBots(seenAt, aim, s, fuel, course);
    if (steer.key < 0) {
        fetchAheadOfNextTick(m_level, m_tables, *course.table, steer.dodged, s, m_seen);
        return {};
    }
    return press(tick, steer.key, aim);
}

int32_t Player::brakeKey(const RouteStep &s) const
{
    const int32_t limit = m_level.speedLimit();
    if (std::abs(s.dx) > limit)
        return s.dx > 0 ? kRecordedLeft : kRecordedRight;
    if (std::abs(s.dy) > limit)
        return s.dy > 0 ? kRecordedUp : kRecordedDown;
    return -1;
}

Player::Course Player::courseFrom(const RouteStep &s, int32_t fuel) const
{
    for (const auto &table : m_tables) {
        const GoalTable::Plan plan = table->plan(s, fuel, m_hold);
        if (plan.cost != GoalTable::kUnreachable)
            return {table.get(), plan};
    }
    // Nothing one key at a time will do, say stuck in a corner: keys as fast as they go.
    const GoalTable &last = *m_tables.back();
    return {&last, last.plan(s, fuel, 0)};
}

Player::Steer Player::steerClearOfBots(int32_t seenAt, int32_t aim, const RouteStep &s,
                                       int32_t fuel, const Course &course)
{
    m_bots.track(screen(seenAt), seenAt > 0 ? &screen(seenAt - 1) : nullptr);
    if (m_bots.tracked() > 0)
        m_bots.lookAhead(aim - seenAt, s);
    if (m_bots.tracked() == 0 || !headsForBots(s, fuel, course)) {
        m_dodging = false;
        return {course.plan.key, false};
    }
    return {dodge(s, fuel, *course.table, course.plan), true};
}

bool Player::headsForBots(const RouteStep &s, int32_t fuel, const Course &course) const
{
    // Where the plan is heading: its key, and the keys that follow at once.
    RouteStep planned = s;
    int32_t left = fuel;
    for (int32_t k = course.plan.key, n = 0; k >= 0 && n < 3; ++n) {
        applyKey(k, planned, left);
        k = course.table->plan(planned, left, m_hold).key;
    }
    // Once dodging, the way back must be clearly safe.
    const int32_t radius = m_dodging ? kDangerRadius : kThreatRadius;
    return m_bots.danger(planned, radius * radius) < radius * radius;
}

PlayerDecision Player::press(int32_t tick, int32_t key, int32_t aim)
{
    m_unseen.push_back({key, aim});
    // The hand is busy until it believes the key pressed, and then its key rate holds it.
    m_nextDecision = tick + std::max({1, m_timingMargin, m_pressGap});
    return {key, aim};
}

} // namespace talvo::levels
