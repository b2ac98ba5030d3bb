// SPDX-License-Identifier: GPL-3.0-or-later
// The player's decision a tick: take in the screen a reaction old, predict the vessel, follow
// the plan of the first table with a way on, and dodge when the plan heads for a bot.
#include "player.h"

#include "model/replay.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace talvo::levels {

namespace {

// A bot expected closer than this to where the plan heads makes the player dodge (contact is
// below 23 pixels).
constexpr int32_t kThreatRadius = 27;
constexpr int32_t kDangerRadius = BotForecast::kDangerRadius;

} // namespace

Player::Player(const PlayLevel &level, const Profile &profile)
    : m_level(level), m_profile(profile), m_lead(profile.lead()), m_pressGap(profile.pressGap()),
      m_hold(profile.holdTicks()), m_tables(level.tables(profile)),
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
    const Observation &o = screen(seenAt);
    const int32_t aim = tick + m_lead;
    int32_t fuel = 0;
    RouteStep s;
    if (!predict(seenAt, aim, s, fuel) || fuel <= 0)
        return {};

    // Faster than the tables go (a late press on top of the turbo): brake first.
    const int32_t limit = m_level.speedLimit();
    if (std::abs(s.dx) > limit || std::abs(s.dy) > limit) {
        const int32_t brake = std::abs(s.dx) > limit ? (s.dx > 0 ? kRecordedLeft : kRecordedRight)
                                                     : (s.dy > 0 ? kRecordedUp : kRecordedDown);
        m_unseen.push_back({brake, aim});
        m_nextDecision = tick + std::max({1, m_lead, m_pressGap});
        return {brake, aim};
    }

    const int32_t hold = m_hold;
    const GoalTable *table = nullptr;
    GoalTable::Plan plan;
    for (const auto &candidate : m_tables) {
        plan = candidate->plan(s, fuel, hold);
        if (plan.cost != GoalTable::kUnreachable) {
            table = candidate.get();
            break;
        }
    }
    if (!table) {
        // Nothing one key at a time will do, say stuck in a corner: keys as fast as they go.
        table = m_tables.back().get();
        plan = table->plan(s, fuel, 0);
    }
    int32_t key = plan.key;

    m_bots.track(o, seenAt > 0 ? &screen(seenAt - 1) : nullptr);
    if (m_bots.tracked() > 0)
        m_bots.lookAhead(aim - seenAt, s);
    bool dodged = false;
    if (m_bots.tracked() > 0) {
        // Where the plan is heading: its key, and the keys that follow at once.
        RouteStep planned = s;
        int32_t left = fuel;
        for (int32_t k = key, n = 0; k >= 0 && n < 3; ++n) {
            applyKey(k, planned, left);
            k = table->plan(planned, left, hold).key;
        }
        // Once dodging, the way back must be clearly safe.
        const int32_t radius = m_dodging ? kDangerRadius : kThreatRadius;
        if (m_bots.danger(planned, radius * radius) < radius * radius) {
            key = dodge(s, fuel, *table, plan);
            dodged = true;
        } else {
            m_dodging = false;
        }
    } else {
        m_dodging = false;
    }
    if (key < 0) {
        // Drifting, it decides again next tick, a tick's drift on: its tables' plans for there
        // are fetched while the tick runs.
        const RouteStep next{s.x + s.dx, s.y + s.dy, s.dx, s.dy};
        for (const auto &asked : m_tables) {
            __builtin_prefetch(asked->keptPlan(next));
            if (asked.get() == table)
                break;
        }
        // A dodge weighs every speed there, in this table and the tight one; a position's
        // costs may straddle two cache lines.
        if (dodged) {
            for (const GoalTable *weighed :
                 std::array<const GoalTable *, 2>{table, m_tables.back().get()}) {
                if (const uint32_t *costs = weighed->costsAt(next.x, next.y)) {
                    __builtin_prefetch(costs);
                    __builtin_prefetch(costs + GoalTable::kSpeeds - 1);
                }
            }
        }
        // The free runs ahead: of the next state, weighed for its danger, and of the screen
        // the next prediction starts from.
        __builtin_prefetch(m_level.driftAheadAt(next.x, next.y));
        __builtin_prefetch(m_level.driftAheadAt(m_seen.x + m_seen.dx, m_seen.y + m_seen.dy));
        return {};
    }
    m_unseen.push_back({key, aim});
    // The hand is busy until it believes the key pressed, and then its key rate holds it.
    m_nextDecision = tick + std::max({1, m_lead, m_pressGap});
    return {key, aim};
}

} // namespace talvo::levels
