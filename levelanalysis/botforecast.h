// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The bots as a simulated player expects them to come: each bot on its screen followed on its
// diagonal, back from the playfield's edges, and how near they come to the vessel on a way it
// may take.

#include "observation.h"
#include "preparedlevel.h"

#include <array>

namespace talvo::levels {

class BotForecast
{
public:
    // A bot expected nearer than this to a way the vessel may take is a danger to it; a way out
    // keeps at least this far from every bot where it can.
    static constexpr int32_t kDangerRadius = 34;
    // The most room a way is scored with: beyond kDangerRadius no bot counts.
    static constexpr int32_t kSafeRoom = kDangerRadius * kDangerRadius;
    // How far ahead a bot's way is followed, and in what steps where it turns at an edge.
    static constexpr int32_t kHorizon = 44;
    static constexpr int32_t kHorizonStep = 2;

    BotForecast(const PreparedLevel &level, const Profile &profile);

    // Tracks the bots of screen `now` that may come near the vessel, each going the way it
    // went since `before` (the screen a tick earlier; null for the first).
    void track(const Observation &now, const Observation *before);
    // How many bots are tracked.
    int32_t tracked() const { return m_trackCount; }
    // Follows each tracked bot `elapsed` ticks on, where the decided press lands, and keeps
    // only those that may come near a vessel there at `from`.
    void lookAhead(int32_t elapsed, const RouteStep &from);
    // The nearest a tracked bot comes to the vessel flying on from `s` within the horizon,
    // squared, and at most kSafeRoom: nearer than that is all a decision weighs. A caller that
    // asks only whether it is below `enough` may get any figure below it, from the first bot
    // that shows it; `walls` is wallTicks(s), or -1 to work it out.
    int32_t danger(const RouteStep &s, int32_t enough = 0, int32_t walls = -1) const;
    // The ticks until the vessel drifting on from `s` meets a wall; kHorizon + 1 when it meets
    // none within the horizon, stands still, or reaches the goal first.
    int32_t wallTicks(const RouteStep &s) const;

private:
    // A bot as a screen shows it, with the step it takes a tick.
    struct BotTrack
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t dx = 0;
        int32_t dy = 0;
    };
    // A wall within the horizon is found from the level's kept drift runs.
    static_assert(kHorizon < PreparedLevel::kLongestRun);
    // A tracked bot from the moment the decided press lands: where it starts, and where it is
    // at each step of the horizon if it turns at an edge on the way. The same for every way
    // out a decision weighs, so it is worked out once per decision.
    struct BotAhead
    {
        int32_t x = 0;
        int32_t y = 0;
        bool turns = false;
        bool stepped = false; // stepX and stepY followed, and the box made exact
        // The box it keeps to over the horizon.
        int32_t lowX = 0;
        int32_t highX = 0;
        int32_t lowY = 0;
        int32_t highY = 0;
        std::array<int32_t, kHorizon / kHorizonStep + 1> stepX{};
        std::array<int32_t, kHorizon / kHorizonStep + 1> stepY{};
    };

    // The steps of tracked bot `i`, which turns at an edge within the horizon.
    void followFold(int32_t i) const;
    // Whether an offset of `p` that changes by `v` a tick stays beyond kDangerRadius, on one
    // side, for `length` ticks.
    static bool apart(int32_t p, int32_t v, int32_t length);
    // The nearest, squared, an offset of (px, py) that changes by (vx, vy) a tick comes to
    // nought within `length` ticks.
    static double closest(double px, double py, double vx, double vy, int32_t length);

    const PreparedLevel &m_level;
    std::array<BotTrack, kBotSlots> m_tracks{};
    // Steps are followed as danger() first needs them.
    mutable std::array<BotAhead, kBotSlots> m_ahead{};
    int32_t m_trackCount = 0;
    // How far from the vessel on the screen a bot may be and still come near it by the end of
    // the horizon after the press lands.
    int32_t m_reach = 0;
};

} // namespace talvo::levels
