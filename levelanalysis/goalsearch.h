// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The search that fills a goal table's costs: backwards from the goal on (pushes, ticks), one
// round per push count. A round's costs come from the pushes found in the round before (its
// seeds) and from drifting: a state a tick behind one that drifts on costs a tick more. So each
// seed, cheapest first, is carried back along its line while that is the least found; when the
// round is whole, its states give the next round's seeds: a push counts once every place its
// press may land has a way on, at the worst of them.

#include "goaltable.h"
#include "seedqueue.h"

#include <cstdint>
#include <vector>

namespace talvo::levels {

class GoalSearch
{
public:
    using TickEnd = BotlessFlight::TickEnd;

    // `ground`: the playfield's landings in the table's plane of positions.
    GoalSearch(GoalTable &table, const LargeArray<TickEnd> &ground, const Cancellation *cancel);

    // Fills the table's costs; false when a cancel stopped it first. Throws std::overflow_error
    // for a route longer than the costs can count.
    bool run();

private:
    // The first round's seeds: every state a tick before the goal.
    void seedBesideTheGoal();
    // Sets each seed's cost for round `pushes` before any drift, so that a drift stops at a seed
    // as cheap.
    void costTheSeeds(uint32_t pushes);
    // Carries each of the round's seeds back along its line, cheapest first.
    bool driftBack(uint32_t pushes);
    // One seed carried back from position `p` at speed `k`, with its cost `value`.
    void driftBackFrom(uint32_t k, uint32_t p, uint32_t value, uint32_t ceiling);
    // The next round's seeds from the pushes that end at this round's states of speed `k`.
    bool seedThePushesTo(int32_t k, uint32_t pushes);
    // Marks where the pushes to speed `k` that end at this round's states were made.
    bool markWherePushed(int32_t k, bool holding);
    // Judges the press aims at speed `u` that could have landed where the marked pushes to `k`
    // were made, and seeds the ones with a way on from every place they may land.
    bool judgeAims(int32_t u, int32_t k, uint32_t pushes);
    // The cost of what a push to speed `k` made at a position leads to, as the search has found
    // it so far.
    struct PushedTo
    {
        const uint32_t *cost;
        const uint8_t *run;
        int32_t step;
        int32_t held;
        uint32_t hold;

        uint32_t operator()(uint32_t place) const;
    };
    PushedTo pushedTo(int32_t k) const;
    // Marks a state as reached, this round and for good.
    void reach(uint32_t state);
    // Polled every few thousand states: true once a cancel came.
    bool stopping();

    GoalTable &m_table;
    const LargeArray<TickEnd> &m_ground;
    const Cancellation *m_cancel;
    const int32_t m_speeds;
    const size_t m_planeWords;
    uint32_t m_untilPoll;
    // The speeds a push comes from, for every speed it leads to (with fuel to spare).
    std::vector<std::vector<int32_t>> m_from;
    SeedQueue m_seeds;
    // Which states have a way on, and which found theirs this round, a bit each, a plane per
    // speed: a press aim is mostly turned down for having a way already, and these few hundred
    // kilobytes answer that from the cache where the costs, megabytes, would not. The round's
    // states are then taken plane by plane in the order they lie, so that the places and aims
    // around one are near those around the one before.
    LargeArray<uint64_t> m_reached;
    LargeArray<uint64_t> m_fresh;
    // The same by position, for one plane at a time: the playfield, where a round's pushes were
    // made, and the aims already judged (each with its words in use, to clear).
    std::vector<uint64_t> m_inside;
    std::vector<uint64_t> m_pushedAt;
    std::vector<uint64_t> m_judged;
    std::vector<size_t> m_pushedWords;
    std::vector<size_t> m_judgedWords;
};

} // namespace talvo::levels
