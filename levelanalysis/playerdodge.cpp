// SPDX-License-Identifier: GPL-3.0-or-later
// The dodge: when the plan heads for a bot, the way out the player takes instead, and the key
// towards it.
#include "model/replay.h"
#include "player.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <limits>

namespace talvo::levels {

namespace {

// Fuel kept back for the route when dodging: a few pushes and half the route again, since
// every dodge costs a way back too.
constexpr int32_t kFuelReserve = 4;

} // namespace

int32_t Player::dodge(const RouteStep &s, int32_t fuel, const GoalTable &table,
                      const GoalTable::Plan &plan)
{
    const GoalTable &tight = *m_tables.back();
    const int32_t limit = m_level.speedLimit();
    const int32_t routePushes =
        plan.cost == GoalTable::kUnreachable ? 0 : int32_t(plan.cost / GoalTable::kPush);
    const int32_t keep = routePushes + routePushes / 2 + kFuelReserve;
    const int32_t wallRoom = m_profile.reaction + m_pressGap + 6;
    // A way out is judged by whether it keeps clear of walls, then by the room it keeps from
    // the bots, then by its cost and its pushes. The room and the cost are worked out only when
    // a comparison comes to them: most ways out are settled by the walls alone. Every way out
    // is a speed at the same place, kept by its number, and each is weighed once.
    constexpr int32_t kSpan = 2 * PlayLevel::kPlayerSpeedLimit + 1;
    constexpr int32_t kUnknown = -1;
    struct Score
    {
        bool scored = false;
        bool wallOk = false;
        int32_t walls = 0;
        int32_t pushes = 0;
        int32_t room = kUnknown;
        int32_t roomAbove = std::numeric_limits<int32_t>::max(); // the room is less than this
        uint32_t cost = GoalTable::kUnreachable;
        bool costKnown = false;
    };
    std::array<Score, size_t(kSpan * kSpan)> scores;
    auto scoreOf = [&](const RouteStep &v) -> Score & {
        Score &score = scores[size_t(speedIndex(v.dx, v.dy, limit))];
        if (!score.scored) {
            score.scored = true;
            score.pushes = std::abs(v.dx - s.dx) + std::abs(v.dy - s.dy);
            score.walls = m_bots.wallTicks(v);
            score.wallOk = score.walls > wallRoom && tight.at(v) != GoalTable::kUnreachable;
        }
        return score;
    };
    auto roomOf = [&](const RouteStep &v) {
        Score &score = scoreOf(v);
        if (score.room == kUnknown)
            score.room = m_bots.danger(v, 0, score.walls);
        return score.room;
    };
    // Whether the room is less than `bound`: the danger may stop at the first bot that
    // shows it, and is worked out in full only if none does.
    auto roomBelow = [&](const RouteStep &v, int32_t bound) {
        Score &score = scoreOf(v);
        if (score.room != kUnknown)
            return score.room < bound;
        if (score.roomAbove <= bound)
            return true;
        const int32_t room = m_bots.danger(v, bound, score.walls);
        if (room >= bound) {
            score.room = room; // no bot stopped it: the room is whole
            return false;
        }
        score.roomAbove = room + 1;
        return true;
    };
    auto costOf = [&](const RouteStep &v) {
        Score &score = scoreOf(v);
        if (!score.costKnown) {
            const uint32_t c = table.at(v);
            score.cost =
                c == GoalTable::kUnreachable ? c : c + uint32_t(score.pushes) * GoalTable::kPush;
            score.costKnown = true;
        }
        return score.cost;
    };
    auto better = [&](const RouteStep &a, const RouteStep &b) {
        const Score &sa = scoreOf(a);
        const Score &sb = scoreOf(b);
        if (sa.wallOk != sb.wallOk)
            return sa.wallOk;
        if (roomBelow(a, roomOf(b)))
            return false;
        if (roomOf(a) != roomOf(b))
            return roomOf(a) > roomOf(b);
        if (costOf(a) != costOf(b))
            return costOf(a) < costOf(b);
        return sa.pushes < sb.pushes;
    };
    // Keep to the way out chosen before while it is about as good as the best: changing one's
    // mind every tick gets nowhere. No way keeps more room than kSafeRoom, so one that keeps
    // within kKeptRoom of that is kept without weighing the others.
    constexpr int32_t kKeptRoom = 150;
    bool keepable = false;
    const RouteStep kept{s.x, s.y, m_target.dx, m_target.dy};
    if (m_dodging) {
        const int32_t pushes = std::abs(kept.dx - s.dx) + std::abs(kept.dy - s.dy);
        keepable = (pushes == 0 || fuel - pushes >= keep) && scoreOf(kept).wallOk;
    }
    RouteStep bestSpeed = kept;
    if (!keepable || roomBelow(kept, BotForecast::kSafeRoom - kKeptRoom)) {
        // The ways out within the fuel. Without one clear of the walls, the best of them is
        // not either: better the route than a wall.
        std::array<RouteStep, size_t(kSpan * kSpan)> ways;
        size_t wayCount = 0;
        bool anyWallOk = false;
        for (int32_t dy = -limit; dy <= limit; ++dy) {
            for (int32_t dx = -limit; dx <= limit; ++dx) {
                const int32_t pushes = std::abs(dx - s.dx) + std::abs(dy - s.dy);
                if (pushes > 0 && fuel - pushes < keep)
                    continue;
                const RouteStep v{s.x, s.y, dx, dy};
                ways[wayCount++] = v;
                anyWallOk = anyWallOk || scoreOf(v).wallOk;
            }
        }
        if (!anyWallOk)
            return plan.key;
        // The first best in their order; those that meet a wall are worse than any that does
        // not.
        bestSpeed = s;
        bool found = false;
        for (size_t i = 0; i < wayCount; ++i) {
            const RouteStep &v = ways[i];
            if (!scoreOf(v).wallOk)
                continue;
            if (!found || better(v, bestSpeed)) {
                bestSpeed = v;
                found = true;
            }
        }
        if (keepable && !roomBelow(kept, roomOf(bestSpeed) - kKeptRoom))
            bestSpeed = kept;
    }
    m_dodging = true;
    m_target = bestSpeed;
    // The plan's own key when it goes the same way.
    if (plan.key >= 0) {
        RouteStep planned = s;
        int32_t f = fuel;
        applyKey(plan.key, planned, f);
        if (planned.dx == bestSpeed.dx && planned.dy == bestSpeed.dy)
            return plan.key;
    }
    // Only a key after which the one hand can still keep clear of the walls.
    auto survivable = [&](int32_t key) {
        RouteStep pressed = s;
        int32_t left = fuel;
        if (key < 0)
            return tight.at(pressed) != GoalTable::kUnreachable;
        applyKey(key, pressed, left);
        return tight.afterHolding(pressed, m_hold) != GoalTable::kUnreachable;
    };
    auto firstSurvivable = [&](std::initializer_list<int32_t> keys) {
        for (const int32_t key : keys) {
            if (survivable(key))
                return key;
        }
        return plan.key;
    };
    const int32_t ex = bestSpeed.dx - s.dx;
    const int32_t ey = bestSpeed.dy - s.dy;
    if (ex == 0 && ey == 0)
        return firstSurvivable({-1});
    // Of the two axes to change, first the one that leaves the safer speed in between.
    const int32_t xKey = ex < 0 ? kRecordedLeft : kRecordedRight;
    const int32_t yKey = ey < 0 ? kRecordedUp : kRecordedDown;
    if (ex == 0)
        return firstSurvivable({yKey});
    if (ey == 0)
        return firstSurvivable({xKey});
    const RouteStep viaX{s.x, s.y, s.dx + (ex < 0 ? -1 : 1), s.dy};
    const RouteStep viaY{s.x, s.y, s.dx, s.dy + (ey < 0 ? -1 : 1)};
    const bool xOk = scoreOf(viaX).wallOk;
    const bool xFirst = xOk != scoreOf(viaY).wallOk ? xOk : roomOf(viaX) >= roomOf(viaY);
    return xFirst ? firstSurvivable({xKey, yKey}) : firstSurvivable({yKey, xKey});
}

} // namespace talvo::levels
