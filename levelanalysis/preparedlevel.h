// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A level ready for the simulated players: its record, and the goal tables each hand steers by.

#include "cancellation.h"
#include "goaltable.h"
#include "model/campaign.h"
#include "profiles.h"
#include "workers.h"

#include <memory>
#include <vector>

namespace talvo::levels {

// A level ready to be flown many times by simulated players: its record, and the tables the
// players steer by, one set for each hand.
class PreparedLevel
{
public:
    // What a table keeps room for: pixels from walls, and ticks of timing error either side.
    struct Room
    {
        int32_t margin = 0;
        int32_t timingMargin = 0;
    };
    // The tables a hand steers by, in the order it tries them: the first with a way on from
    // where it is. Wide margins with room for the hand's timing error first, then the level as
    // it is with less and less room for the error; the last keeps none of either.
    static std::vector<Room> ladder(const Profile &hand);
    // The players keep to one pixel a tick on each axis, turbo or not: at two, stopping takes
    // two presses, and a hand's key gap carries the vessel further than a corridor is wide.
    static constexpr int32_t kPlayerSpeedLimit = GoalTable::kSpeedLimit;

    // Tables for the hands of `hands`; every profile's when empty. A hand with no table (see
    // GoalTable::unfitHand) throws std::invalid_argument with its name. The tables are searched
    // on `threads` threads; they are the same on any number.
    PreparedLevel(const TileMap &map, const CampaignRecord &record,
                  const std::vector<const Profile *> &hands = {},
                  const Cancellation *cancel = nullptr, int32_t threads = kDefaultThreads);

    const TileMap &map() const { return m_map; }
    const CampaignRecord &record() const { return m_record; }
    int32_t level() const { return m_record.level; }
    int32_t speedLimit() const { return m_space.limit(); }
    const PushTable &pushes() const { return m_pushes; }
    const StateSpace &space() const { return m_space; }
    // The tables of `hand`'s ladder, in its order.
    const std::vector<std::unique_ptr<GoalTable>> &tables(const Profile &hand) const;
    // Where a tick lands, without margin.
    const TickEndMap &tickEnds() const { return m_tickEnds; }
    bool haven(int32_t x, int32_t y) const
    {
        return insidePlayfield(x, y) && m_haven[size_t(y * kFieldWidth + x)] != 0;
    }
    // A drift from a state, without margin: the free landings in a row ahead of it, and whether
    // the landing that ends them is the goal rather than a wall. Kept in a byte, a run counts up
    // to kLongestRun: a longer one says nothing of its end.
    static constexpr int32_t kLongestRun = 127;
    struct DriftAhead
    {
        int32_t free = 0;
        bool toGoal = false;
    };
    DriftAhead driftAhead(const RouteStep &state) const
    {
        if (!m_space.contains(state))
            return driftAheadWalked(state);
        const uint8_t kept = m_driftAhead[m_space.index(state)];
        return {kept & kRunBits, (kept & kToGoalBit) != 0};
    }
    int32_t freeAhead(const RouteStep &state) const { return driftAhead(state).free; }
    // Where driftAhead() keeps position (x, y) at its speeds, side by side, for a caller to
    // fetch ahead; null outside the playfield.
    const uint8_t *driftAheadAt(int32_t x, int32_t y) const
    {
        return insidePlayfield(x, y)
                   ? &m_driftAhead[m_space.index({x, y, -m_space.limit(), -m_space.limit()})]
                   : nullptr;
    }
    double buildSeconds() const { return m_buildSeconds; }
    // A cancel came while the tables were searched: some are unfinished.
    bool cancelled() const { return m_cancelled; }

private:
    // driftAhead() for every state of the space.
    void measureDriftsAhead();
    // driftAhead() beyond the space's speeds, walked landing by landing.
    DriftAhead driftAheadWalked(const RouteStep &state) const;
    // A drift ahead kept in a byte: the run below, whether the goal ends it in the top bit.
    static constexpr uint8_t kRunBits = 0x7F;
    static constexpr uint8_t kToGoalBit = 0x80;
    static_assert(kLongestRun == kRunBits);

    TileMap m_map;
    CampaignRecord m_record;
    BotlessFlight m_flight;
    StateSpace m_space;
    PushTable m_pushes;
    TickEndMap m_tickEnds;
    struct HandTables
    {
        int32_t hold = 0;
        int32_t timingMargin = 0;
        std::vector<std::unique_ptr<GoalTable>> tables;

        bool fits(const Profile &hand) const
        {
            return hold == hand.holdTicks() && timingMargin == hand.timingMargin();
        }
    };
    std::vector<HandTables> m_hands;
    std::vector<uint8_t> m_haven;
    LargeArray<uint8_t> m_driftAhead; // by the space's index
    double m_buildSeconds = 0;
    bool m_cancelled = false;
};

} // namespace talvo::levels
