// SPDX-License-Identifier: GPL-3.0-or-later
#include "search.h"

#include "botlessflight.h"
#include "model/collision.h"
#include "model/flight.h"
#include "model/game.h"
#include "model/levelparams.h"
#include "model/thrust.h"
#include "pushtable.h"
#include "statespace.h"
#include "tickendmap.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace talvo::levels {

namespace {

constexpr uint16_t kUnsettled = std::numeric_limits<uint16_t>::max();

int32_t sign(int32_t v)
{
    return (v > 0) - (v < 0);
}

} // namespace

namespace {

// Every state the search settled, with its fewest pushes and then ticks from the start, and the
// first state found a tick before the goal.
struct Settled
{
    std::vector<uint16_t> pushesAt;
    std::vector<uint32_t> ticksAt;
    std::optional<uint32_t> beforeGoal;
};

// Dijkstra on (pushes, ticks), one bucket per push count. Within a bucket the states come from
// two lists that both grow in tick order: those a push led to from the bucket before (at the
// same tick) and those a tick led to in this bucket, so merging them settles every state in tick
// order without a heap.
Settled settleStates(BotlessFlight &flight, const StateSpace &space, int32_t fuel)
{
    const TickEndMap tickEnds(flight);
    const PushTable pushTable(flight, space);
    const auto speeds = uint32_t(space.speeds());
    Settled settled{std::vector<uint16_t>(space.size(), kUnsettled),
                    std::vector<uint32_t>(space.size(), 0), std::nullopt};
    std::vector<uint16_t> &pushesAt = settled.pushesAt;
    struct Entry
    {
        uint32_t state;
        uint32_t ticks;
    };
    std::vector<Entry> seeds{{space.index(flight.start()), 0}};
    std::vector<Entry> nextSeeds;
    std::vector<Entry> queue;

    for (int32_t pushes = 0; !seeds.empty() && !settled.beforeGoal; ++pushes) {
        queue.clear();
        nextSeeds.clear();
        size_t si = 0;
        size_t qi = 0;
        while (!settled.beforeGoal && (si < seeds.size() || qi < queue.size())) {
            const bool fromQueue =
                qi < queue.size() && (si == seeds.size() || queue[qi].ticks < seeds[si].ticks);
            const Entry e = fromQueue ? queue[qi++] : seeds[si++];
            if (pushesAt[e.state] != kUnsettled)
                continue;
            pushesAt[e.state] = uint16_t(pushes);
            settled.ticksAt[e.state] = e.ticks;

            const RouteStep s = space.decode(e.state);
            if (s.dx != 0 || s.dy != 0) {
                const RouteStep next{s.x + s.dx, s.y + s.dy, s.dx, s.dy};
                const BotlessFlight::TickEnd landing = tickEnds.at(next.x, next.y);
                if (landing == BotlessFlight::TickEnd::Goal) {
                    settled.beforeGoal = e.state;
                    break;
                }
                if (landing == BotlessFlight::TickEnd::Free) {
                    const uint32_t to = space.index(next);
                    if (pushesAt[to] == kUnsettled)
                        queue.push_back({to, e.ticks + 1});
                }
            }
            const int32_t left = fuel - pushes;
            if (left <= 0)
                continue;
            // The speed is the lowest digit of the state's number; the position is above it.
            const uint32_t speed = e.state % speeds;
            const uint32_t position = e.state - speed;
            for (size_t k = 0; k < kArrowKeys.size(); ++k) {
                const int32_t to = pushTable.next(left == 1, int32_t(speed), k);
                if (to >= 0 && pushesAt[position + uint32_t(to)] == kUnsettled)
                    nextSeeds.push_back({position + uint32_t(to), e.ticks});
            }
        }
        std::swap(seeds, nextSeeds);
    }
    return settled;
}

// The route's presses, walked back from the state the goal tick starts from: each step is either
// a tick from the position one speed behind or a push at the same position, with the costs that
// add up.
Route walkBack(BotlessFlight &flight, const StateSpace &space, int32_t fuel, const Settled &settled)
{
    Route route;
    uint32_t at = *settled.beforeGoal;
    int32_t pushes = settled.pushesAt[at];
    uint32_t ticks = settled.ticksAt[at];
    route.pushes = pushes;
    route.ticks = int32_t(ticks) + 1;
    const auto settledAt = [&](uint32_t state, int32_t p, uint32_t t) {
        return settled.pushesAt[state] == p && settled.ticksAt[state] == t;
    };
    while (pushes > 0 || ticks > 0) {
        const RouteStep s = space.decode(at);
        const RouteStep behind{s.x - s.dx, s.y - s.dy, s.dx, s.dy};
        if (ticks > 0 && (s.dx != 0 || s.dy != 0) && space.contains(behind)) {
            const uint32_t from = space.index(behind);
            RouteStep moved = behind;
            if (settledAt(from, pushes, ticks - 1) &&
                flight.tick(moved) == BotlessFlight::TickEnd::Free && moved.x == s.x &&
                moved.y == s.y) {
                at = from;
                --ticks;
                continue;
            }
        }
        bool found = false;
        for (int32_t dy = -space.limit(); dy <= space.limit() && !found; ++dy) {
            for (int32_t dx = -space.limit(); dx <= space.limit() && !found; ++dx) {
                const RouteStep before{s.x, s.y, dx, dy};
                const uint32_t from = space.index(before);
                if (!settledAt(from, pushes - 1, ticks))
                    continue;
                for (const int32_t key : kArrowKeys) {
                    RouteStep pushed = before;
                    if (flight.push(key, pushed, fuel - (pushes - 1)) && pushed.dx == s.dx &&
                        pushed.dy == s.dy) {
                        route.presses.push_back({int32_t(ticks), key});
                        at = from;
                        --pushes;
                        found = true;
                        break;
                    }
                }
            }
        }
        if (!found)
            throw std::logic_error("route search: no way back to the start");
    }
    std::reverse(route.presses.begin(), route.presses.end());
    return route;
}

// Flies the route forward once more for its positions, and as a check of the walk back.
void flyForward(BotlessFlight &flight, int32_t fuel, Route &route)
{
    RouteStep s = flight.start();
    size_t next = 0;
    int32_t left = fuel;
    for (int32_t tick = 0; tick < route.ticks; ++tick) {
        for (; next < route.presses.size() && route.presses[next].tick == tick; ++next) {
            flight.push(route.presses[next].keyCode, s, left);
            --left;
        }
        RouteStep moved = s;
        const BotlessFlight::TickEnd landing = flight.tick(moved);
        route.steps.push_back({moved.x, moved.y, s.dx, s.dy});
        const bool last = tick == route.ticks - 1;
        if (landing != (last ? BotlessFlight::TickEnd::Goal : BotlessFlight::TickEnd::Free))
            throw std::logic_error("route search: the route does not fly as found");
        s.x = moved.x;
        s.y = moved.y;
    }
}

} // namespace

std::optional<Route> solveLevel(const TileMap &map, int32_t level, int32_t fuelGrade)
{
    BotlessFlight flight(map, level, fuelGrade);
    const StateSpace space(flight.speedLimit());
    const int32_t fuel = flight.startFuel();
    if (!space.contains(flight.start()) || fuel <= 0)
        return std::nullopt;
    const Settled settled = settleStates(flight, space, fuel);
    if (!settled.beforeGoal)
        return std::nullopt;
    Route route = walkBack(flight, space, fuel, settled);
    flyForward(flight, fuel, route);
    return route;
}

Reach exploreLevel(const TileMap &map, int32_t level)
{
    // With fuel to spare the vessel can take any speed the turbo allows before every tick, so
    // what it can reach is a matter of positions alone: from each, one tick at any speed.
    BotlessFlight flight(map, level, kSupplyGradeLimit);
    const int32_t limit = flight.speedLimit();
    const TickEndMap tickEnds(flight);

    Reach reach;
    const RouteStep start = flight.start();
    if (!insidePlayfield(start.x, start.y))
        return reach;
    std::vector<uint8_t> seen(size_t(kFieldWidth) * kFieldHeight, 0);
    std::vector<uint32_t> queue{uint32_t(start.y * kFieldWidth + start.x)};
    seen[queue.front()] = 1;
    for (size_t i = 0; i < queue.size(); ++i) {
        const int32_t x = int32_t(queue[i] % uint32_t(kFieldWidth));
        const int32_t y = int32_t(queue[i] / uint32_t(kFieldWidth));
        if (y < kTileSize && !reach.entersRowZero)
            reach.entersRowZero = cellAt(x, y);
        for (int32_t dy = -limit; dy <= limit; ++dy) {
            for (int32_t dx = -limit; dx <= limit; ++dx) {
                switch (tickEnds.at(x + dx, y + dy)) {
                case BotlessFlight::TickEnd::Goal:
                    reach.goalReachable = true;
                    break;
                case BotlessFlight::TickEnd::Outside:
                    if (!reach.leavesGrid)
                        reach.leavesGrid = cellAt(x, y);
                    break;
                case BotlessFlight::TickEnd::Free: {
                    const auto to = uint32_t((y + dy) * kFieldWidth + x + dx);
                    if (!seen[to]) {
                        seen[to] = 1;
                        queue.push_back(to);
                    }
                    break;
                }
                case BotlessFlight::TickEnd::Contact:
                    break;
                }
            }
        }
    }
    reach.positions = int64_t(queue.size());
    for (const uint32_t position : queue) {
        const Cell tile = cellAt(int32_t(position % uint32_t(kFieldWidth)),
                                 int32_t(position / uint32_t(kFieldWidth)));
        reach.tiles[size_t(mapIndex(tile.column, tile.row))] = true;
    }
    return reach;
}

int32_t passageWidth(const TileMap &map, const RouteStep &step)
{
    // Across the direction of travel.
    const int32_t ax = -sign(step.dy);
    const int32_t ay = sign(step.dx);
    if (ax == 0 && ay == 0)
        return 0;
    auto open = [&](int32_t x, int32_t y) {
        return insidePlayfield(x, y) && classifyPosition(map, x, y) != FlightStatus::Contact;
    };
    int32_t run = 1;
    for (int32_t side : {1, -1}) {
        int32_t x = step.x + side * ax;
        int32_t y = step.y + side * ay;
        while (open(x, y)) {
            ++run;
            x += side * ax;
            y += side * ay;
        }
    }
    return ax != 0 && ay != 0 ? (run * 1414 + 500) / 1000 : run;
}

} // namespace talvo::levels
