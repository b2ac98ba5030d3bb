// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The table a simulated player steers by: pushes and ticks to the goal from every state of a
// level without bots, for one hand and one room kept from walls.

#include "botlessflight.h"
#include "cancellation.h"
#include "largearray.h"
#include "profiles.h"
#include "pushtable.h"
#include "statespace.h"
#include "tickendmap.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace talvo::levels {

// Pushes and ticks to the goal from every state (position and speed) of a level, found by a
// search backwards from the goal through the model's own tick and thrust rule, with fuel to
// spare, for one hand: a push that another follows is held `holdTicks` ticks first. A player
// with that hand that follows it greedily flies the fewest pushes from wherever it is.
class GoalTable
{
public:
    // The players' speeds, at most a pixel a tick on each axis (PreparedLevel says why): every
    // table is of that space, and its costs keep them as a constant stride.
    static constexpr int32_t kSpeedLimit = 1;
    static constexpr uint32_t kSpeeds = (2 * kSpeedLimit + 1) * (2 * kSpeedLimit + 1);
    static constexpr uint32_t kUnreachable = 0xFFFFFFFFu;
    // A cost is pushes * kPush + ticks: a push outweighs any number of ticks, up to kPush - 1,
    // and the pushes go up to kMostPushes below kUnreachable. A search that would count more of
    // either throws std::overflow_error rather than let one spill into the other.
    static constexpr uint32_t kPush = 1u << 20;
    static constexpr uint32_t kMostPushes = kUnreachable / kPush - 1;
    // Free landings in a row are kept in a byte each (see m_run): a hand that holds a push
    // longer, or whose press may land further early or late, has no table, and the constructor
    // throws std::invalid_argument for it.
    static constexpr int32_t kLongestHold = 255;
    // Why a hand of this hold and timing error has no table; empty when it has.
    static std::string unfitHand(int32_t holdTicks, int32_t timingMargin);

    // `timingMargin`: a push counts only where it does whether its press lands that many ticks
    // early, on time or late, and at the worst of the three: the player aims where its timing error
    // has room. Both at most kLongestHold.
    // A cancel stops the search within milliseconds and leaves the table unfinished.
    GoalTable(const StateSpace &space, TickEndMap tickEnds, const PushTable &pushes,
              int32_t holdTicks, int32_t timingMargin = 0, const Cancellation *cancel = nullptr);

    // Pushes * kPush + ticks, or kUnreachable.
    uint32_t at(const RouteStep &state) const
    {
        return m_space.contains(state) ? m_cost[slot(state)] : kUnreachable;
    }

    struct Plan
    {
        int32_t key = -1; // the arrow key to press now, -1 to drift
        uint32_t cost = kUnreachable;
    };
    // The best thing to do from `state` with `fuel` left: drift, or one push after which the
    // speed is held for `holdTicks` ticks (the table's hand's, or fewer in a hurry), judged at
    // the worst place the press may land.
    Plan plan(const RouteStep &state, int32_t fuel, int32_t holdTicks) const;
    // Where the kept plan for `state` lies, for a caller to fetch ahead of asking; null
    // outside the table. (A member that only prefetched would count as doing nothing, and the
    // compiler drops calls to it.)
    const uint32_t *keptPlan(const RouteStep &state) const
    {
        return m_space.contains(state) ? &m_plans[slot(state)] : nullptr;
    }
    // Where the costs of position (x, y) at its speeds lie, side by side, for a caller to fetch
    // ahead; null outside the table.
    const uint32_t *costsAt(int32_t x, int32_t y) const
    {
        return insidePlayfield(x, y) ? &m_cost[slot(position(x, y), 0)] : nullptr;
    }
    // The cost of a push to (dx, dy) from `state` held `holdTicks`, at the worst of the places
    // the press may land; kUnreachable if any of them leads into a wall.
    uint32_t pushedCost(const RouteStep &state, int32_t dx, int32_t dy, int32_t holdTicks) const;
    // The cost from `state` when it drifts `ticks` ticks first; kUnreachable if a wall is hit.
    uint32_t afterHolding(RouteStep state, int32_t ticks) const;

    const TickEndMap &tickEnds() const { return m_tickEnds; }
    int32_t holdTicks() const { return m_hold; }
    // The search was cancelled before it finished: the table is not to be flown by.
    bool cancelled() const { return m_cancelled; }

private:
    // How far outside the playfield the steps of a hand's push reach, and the positions of a
    // plane with that border, in whole words of the search's bitmaps.
    static constexpr int32_t borderFor(int32_t holdTicks, int32_t timingMargin)
    {
        return (holdTicks + 2 * timingMargin) * kSpeedLimit + 1;
    }
    static constexpr uint32_t planeSizeFor(int32_t border)
    {
        return uint32_t((kFieldWidth + 2 * border) * (kFieldHeight + 2 * border) + 63) / 64 * 64;
    }

    friend class GoalSearch;

    // The playfield's landings in the table's plane of positions, Outside in the border.
    LargeArray<BotlessFlight::TickEnd> groundPlane() const;
    // How many free landings in a row a drift at each speed has made on reaching each position
    // of `ground` (the playfield's landings in a plane): a push that more keys follow must be
    // held that long first, and a press lands free only along such a run.
    void countRuns(const LargeArray<BotlessFlight::TickEnd> &ground);
    // plan() as it stands, without the kept answers.
    Plan planAfresh(const RouteStep &state, int32_t fuel, int32_t holdTicks) const;
    // Asks for the drift runs and costs where each push from `state` may end its hold before
    // planAfresh() reads any: they lie all over the table, a cache miss each, and asked for
    // together they arrive together rather than one after another. Always inlined: GCC takes a
    // function that only prefetches for one without effects, and drops the calls to it.
    [[gnu::always_inline]] void fetchHoldEnds(const RouteStep &state, int32_t speed, bool lastUnit,
                                              int32_t holdTicks) const;

    // Where a state is kept: the playfield with a border no search enters, wide enough for
    // every step the search and the plan take from a state inside, so that a step needs no
    // bounds check. The costs and the kept plans hold a position's speeds side by side, since
    // a player asks of one place at several speeds at once (the plan, the keys after it, the
    // ways out of a dodge).
    uint32_t position(int32_t x, int32_t y) const
    {
        return uint32_t((y + m_border) * m_rowWidth + x + m_border);
    }
    uint32_t slot(uint32_t position, int32_t speed) const
    {
        return position * kSpeeds + uint32_t(speed);
    }
    uint32_t slot(const RouteStep &s) const
    {
        return slot(position(s.x, s.y), speedIndex(s.dx, s.dy, m_space.limit()));
    }
    // The drift runs keep a plane per speed: the search reads them along a line of positions
    // at one speed, and a player only when a plan is not kept.
    uint32_t runSlot(uint32_t position, int32_t speed) const
    {
        return uint32_t(speed) * m_planeSize + position;
    }
    uint32_t runSlot(const RouteStep &s) const
    {
        return runSlot(position(s.x, s.y), speedIndex(s.dx, s.dy, m_space.limit()));
    }
    // The one rule for where a press aimed with the vessel at position `aim` (at speed number
    // `speed`) may land, used by the search and by the plan alike: on time, or `timingMargin` ticks
    // early or late (a still vessel is where it is whenever the press lands). The worst of
    // `cost` over those places, each given as a position; kUnreachable if the vessel meets a
    // wall on the way to any of them or any costs kUnreachable.
    template <class Cost> uint32_t worstLanding(uint32_t aim, int32_t speed, Cost cost) const
    {
        return worstLanding(landingsAt(speed), aim, cost);
    }
    // The rule for one speed, as offsets from the aim, worked out once for a search's many aims.
    struct Landings
    {
        const uint8_t *run = nullptr; // the speed's plane of runs
        size_t places = 1;
        std::array<int32_t, 3> at{};     // each place
        std::array<int32_t, 3> runAt{};  // where the free landings on the way to it end
        std::array<int32_t, 3> needed{}; // how many of them
    };
    Landings landingsAt(int32_t speed) const
    {
        const int32_t step = m_step[size_t(speed)];
        Landings rule;
        rule.run = m_run.data() + size_t(speed) * m_planeSize;
        rule.places = step != 0 && m_timingMargin > 0 ? m_shifts.size() : 1;
        for (size_t i = 0; i < rule.places; ++i) {
            const int32_t e = m_shifts[i];
            rule.at[i] = step * e;
            // The landings on the way are a run of free ones that ends at the far place when
            // the press is late, and a tick behind the aim when it is early.
            rule.runAt[i] = step * (e > 0 ? e : -1);
            rule.needed[i] = std::abs(e);
        }
        return rule;
    }
    template <class Cost>
    static uint32_t worstLanding(const Landings &rule, uint32_t aim, Cost cost)
    {
        uint32_t worst = 0;
        for (size_t i = 0; i < rule.places; ++i) {
            if (rule.needed[i] != 0 && rule.run[int32_t(aim) + rule.runAt[i]] < rule.needed[i])
                return kUnreachable;
            const uint32_t c = cost(uint32_t(int32_t(aim) + rule.at[i]));
            if (c == kUnreachable)
                return c;
            worst = std::max(worst, c);
        }
        return worst;
    }

    StateSpace m_space;
    TickEndMap m_tickEnds;
    PushTable m_pushes;
    int32_t m_hold;
    int32_t m_timingMargin;
    std::array<int32_t, 3> m_shifts;
    int32_t m_border;
    int32_t m_rowWidth;
    uint32_t m_planeSize;
    std::vector<int32_t> m_step; // a tick's move at each speed, in positions
    bool m_cancelled = false;
    // Free landings in a row a drift at each state's speed has made on reaching it, up to
    // kLongestHold; by runSlot().
    LargeArray<uint8_t> m_run;
    LargeArray<uint32_t> m_cost;
    // plan() for the table's own hold with fuel to spare, by state, once asked: a thousand
    // flights of a level ask it of the same states again and again. Threads flying the same
    // level may both work out one answer and write it; it is the same answer.
    ZeroedArray<uint32_t> m_plans;
};

} // namespace talvo::levels
