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
// Keep to the way out chosen before while it is about as good as the best: changing one's
// mind every tick gets nowhere. No way keeps more room than kSafeRoom, so one that keeps
// within kKeptRoom of that is kept without weighing the others.
constexpr int32_t kKeptRoom = 150;
// The speeds a way out may have: each a speed at the vessel's place.
constexpr int32_t kSpan = 2 * PreparedLevel::kPlayerSpeedLimit + 1;
constexpr size_t kWays = size_t(kSpan * kSpan);

// The fuel a dodge leaves for the route the plan costs.
int32_t fuelToKeep(const GoalTable::Plan &plan)
{
    const int32_t routePushes =
        plan.cost == GoalTable::kUnreachable ? 0 : int32_t(plan.cost / GoalTable::kPush);
    return routePushes + routePushes / 2 + kFuelReserve;
}

// The pushes from the speed of `from` to that of `to`.
int32_t pushesBetween(const RouteStep &from, const RouteStep &to)
{
    return std::abs(to.dx - from.dx) + std::abs(to.dy - from.dy);
}

} // namespace

// The ways out of one dodge. A way out is judged by whether it keeps clear of walls, then by
// the room it keeps from the bots, then by its cost and its pushes. The room and the cost are
// worked out only when a comparison comes to them: most ways out are settled by the walls
// alone. Every way out is a speed at the same place, kept by its number, and each is weighed
// once.
class Player::WaysOut
{
public:
    WaysOut(const Player &player, const RouteStep &s, const GoalTable &table)
        : m_bots(player.m_bots), m_table(table), m_tight(*player.m_tables.back()), m_from(s),
          m_limit(player.m_level.speedLimit()),
          m_wallRoom(player.m_profile.reaction + player.m_pressGap + 6)
    {}

    // Whether `v` keeps clear of walls long enough to press again, and the tight table has a
    // way on from it.
    bool wallOk(const RouteStep &v) { return scoreOf(v).wallOk; }
    // The room `v` keeps from the bots: the danger of it.
    int32_t room(const RouteStep &v)
    {
        Score &score = scoreOf(v);
        if (score.room == kUnknown)
            score.room = m_bots.danger(v, 0, score.walls);
        return score.room;
    }
    // Whether the room of `v` is less than `bound`: the danger may stop at the first bot that
    // shows it, and is worked out in full only if none does.
    bool roomBelow(const RouteStep &v, int32_t bound)
    {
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
    }
    // Whether way `a` is better than way `b`.
    bool better(const RouteStep &a, const RouteStep &b)
    {
        const Score &sa = scoreOf(a);
        const Score &sb = scoreOf(b);
        if (sa.wallOk != sb.wallOk)
            return sa.wallOk;
        if (roomBelow(a, room(b)))
            return false;
        if (room(a) != room(b))
            return room(a) > room(b);
        if (cost(a) != cost(b))
            return cost(a) < cost(b);
        return sa.pushes < sb.pushes;
    }
    // The best of the ways out that leave `keep` fuel or take no push, the first in the order
    // of their speeds where several are as good; none if none of them keeps clear of the walls
    // (then none is better than the route).
    std::optional<RouteStep> best(int32_t fuel, int32_t keep)
    {
        std::array<RouteStep, kWays> ways;
        size_t wayCount = 0;
        bool anyWallOk = false;
        for (int32_t dy = -m_limit; dy <= m_limit; ++dy) {
            for (int32_t dx = -m_limit; dx <= m_limit; ++dx) {
                const RouteStep v{m_from.x, m_from.y, dx, dy};
                const int32_t pushes = pushesBetween(m_from, v);
                if (pushes > 0 && fuel - pushes < keep)
                    continue;
                ways[wayCount++] = v;
                anyWallOk = anyWallOk || wallOk(v);
            }
        }
        if (!anyWallOk)
            return std::nullopt;
        std::optional<RouteStep> found;
        for (size_t i = 0; i < wayCount; ++i) {
            const RouteStep &v = ways[i];
            if (wallOk(v) && (!found || better(v, *found)))
                found = v;
        }
        return found;
    }

private:
    static constexpr int32_t kUnknown = -1;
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

    Score &scoreOf(const RouteStep &v)
    {
        Score &score = m_scores[size_t(speedIndex(v.dx, v.dy, m_limit))];
        if (!score.scored) {
            score.scored = true;
            score.pushes = pushesBetween(m_from, v);
            score.walls = m_bots.wallTicks(v);
            score.wallOk = score.walls > m_wallRoom && m_tight.at(v) != GoalTable::kUnreachable;
        }
        return score;
    }
    // The route's cost from `v`, with the pushes to it.
    uint32_t cost(const RouteStep &v)
    {
        Score &score = scoreOf(v);
        if (!score.costKnown) {
            const uint32_t c = m_table.at(v);
            score.cost =
                c == GoalTable::kUnreachable ? c : c + uint32_t(score.pushes) * GoalTable::kPush;
            score.costKnown = true;
        }
        return score.cost;
    }

    const BotForecast &m_bots;
    const GoalTable &m_table;
    const GoalTable &m_tight;
    RouteStep m_from;
    int32_t m_limit;
    int32_t m_wallRoom; // ticks clear of walls a way out needs
    std::array<Score, kWays> m_scores;
};

int32_t Player::dodge(const RouteStep &s, int32_t fuel, const GoalTable &table,
                      const GoalTable::Plan &plan)
{
    WaysOut ways(*this, s, table);
    const std::optional<RouteStep> wayOut = chooseWayOut(ways, s, fuel, fuelToKeep(plan));
    if (!wayOut)
        return plan.key; // better the route than a wall
    m_dodging = true;
    m_target = *wayOut;
    return keyTowards(ways, *wayOut, s, fuel, plan);
}

std::optional<RouteStep> Player::chooseWayOut(WaysOut &ways, const RouteStep &s, int32_t fuel,
                                              int32_t keep) const
{
    const RouteStep kept{s.x, s.y, m_target.dx, m_target.dy};
    bool keepable = false;
    if (m_dodging) {
        const int32_t pushes = pushesBetween(s, kept);
        keepable = (pushes == 0 || fuel - pushes >= keep) && ways.wallOk(kept);
    }
    if (keepable && !ways.roomBelow(kept, BotForecast::kSafeRoom - kKeptRoom))
        return kept;
    const std::optional<RouteStep> best = ways.best(fuel, keep);
    if (!best)
        return std::nullopt;
    if (keepable && !ways.roomBelow(kept, ways.room(*best) - kKeptRoom))
        return kept;
    return best;
}

int32_t Player::keyTowards(WaysOut &ways, const RouteStep &to, const RouteStep &s, int32_t fuel,
                           const GoalTable::Plan &plan) const
{
    // The plan's own key when it goes the same way.
    if (plan.key >= 0) {
        RouteStep planned = s;
        int32_t left = fuel;
        applyKey(plan.key, planned, left);
        if (planned.dx == to.dx && planned.dy == to.dy)
            return plan.key;
    }
    // Only a key after which the one hand can still keep clear of the walls.
    auto firstSurvivable = [&](std::initializer_list<int32_t> keys) {
        for (const int32_t key : keys) {
            if (survives(key, s, fuel))
                return key;
        }
        return plan.key;
    };
    const int32_t ex = to.dx - s.dx;
    const int32_t ey = to.dy - s.dy;
    if (ex == 0 && ey == 0)
        return firstSurvivable({-1});
    const int32_t xKey = ex < 0 ? kRecordedLeft : kRecordedRight;
    const int32_t yKey = ey < 0 ? kRecordedUp : kRecordedDown;
    if (ex == 0)
        return firstSurvivable({yKey});
    if (ey == 0)
        return firstSurvivable({xKey});
    // Of the two axes to change, first the one that leaves the safer speed in between.
    const RouteStep viaX{s.x, s.y, s.dx + (ex < 0 ? -1 : 1), s.dy};
    const RouteStep viaY{s.x, s.y, s.dx, s.dy + (ey < 0 ? -1 : 1)};
    const bool xOk = ways.wallOk(viaX);
    const bool xFirst = xOk != ways.wallOk(viaY) ? xOk : ways.room(viaX) >= ways.room(viaY);
    return xFirst ? firstSurvivable({xKey, yKey}) : firstSurvivable({yKey, xKey});
}

bool Player::survives(int32_t key, const RouteStep &s, int32_t fuel) const
{
    const GoalTable &tight = *m_tables.back();
    RouteStep pressed = s;
    int32_t left = fuel;
    if (key < 0)
        return tight.at(pressed) != GoalTable::kUnreachable;
    applyKey(key, pressed, left);
    return tight.afterHolding(pressed, m_hold) != GoalTable::kUnreachable;
}

} // namespace talvo::levels
