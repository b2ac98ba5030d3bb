// SPDX-License-Identifier: GPL-3.0-or-later
#include "goaltable.h"

#include "goalsearch.h"

#include <atomic>
#include <bit>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace talvo::levels {
namespace {

// A plan kept for a state holds its key in this many bits, below its cost: 0 for none kept yet,
// 1 for drifting, then each arrow key.
constexpr uint32_t kKeyBits = 3;
// Six codes are in use, none, drift and the four arrows, and three bits count from 0 to 7.
static_assert(kArrowKeys.size() + 2 <= 1u << kKeyBits);

// The runs of free landings are bytes.
static_assert(GoalTable::kLongestHold <= std::numeric_limits<uint8_t>::max());

// The hand's hold, or an exception that says why it has no table.
int32_t fittedHold(int32_t holdTicks, int32_t timingMargin)
{
    if (const std::string why = GoalTable::unfitHand(holdTicks, timingMargin); !why.empty())
        throw std::invalid_argument(why);
    // A hold of zero or less becomes one tick, so plan() works the answer out afresh for a caller
    // who passes 0.
    return std::max(1, holdTicks);
}

} // namespace

// Empty when the hand fits. Only the upper limits are tested: lower values pass here, and the
// constructor raises the hold to at least 1 and the margin to at least 0.
std::string GoalTable::unfitHand(int32_t holdTicks, int32_t timingMargin)
{
    const std::string most = " (at most " + std::to_string(kLongestHold) + ")";
    if (holdTicks > kLongestHold)
        return "a push held " + std::to_string(holdTicks) +
               " ticks is longer than a goal table's runs keep" + most;
    if (timingMargin > kLongestHold)
        return "a press that lands " + std::to_string(timingMargin) +
               " ticks early or late is further than a goal table's runs keep" + most;
    return {};
}

// The initialisers build on one another (hold and margin, then border, row width, plane size,
// arrays), and C++ runs them in the order the class declares the members, so that order must be
// kept there.
GoalTable::GoalTable(const StateSpace &space, TickEndMap tickEnds, const PushTable &pushTable,
                     int32_t holdTicks, int32_t timingMargin, const Cancellation *cancel)
    : m_space(space), m_tickEnds(std::move(tickEnds)), m_pushes(pushTable),
      m_hold(fittedHold(holdTicks, timingMargin)),
      m_timingMargin(std::max(0, timingMargin)), m_shifts{0, -m_timingMargin, m_timingMargin},
      // A push's aim, the places it may land and the end of its hold lie this far from a state
      // inside the playfield at most.
      m_border(borderFor(m_hold, m_timingMargin)), m_rowWidth(kFieldWidth + 2 * m_border),
      m_planeSize(planeSizeFor(m_border)), m_step(size_t(space.speeds())),
      m_run(size_t(space.speeds()) * m_planeSize, 0),
      m_cost(size_t(space.speeds()) * m_planeSize, kUnreachable),
      m_plans(size_t(space.speeds()) * m_planeSize)
{
    if (space.limit() != kSpeedLimit)
        throw std::invalid_argument("a goal table is for the players' speeds");
    for (int32_t k = 0; k < space.speeds(); ++k) {
        const Speed speed = speedAt(k, space.limit());
        // One tick at this speed as an offset in the plane: dx = 1, dy = -1 gives 1 - m_rowWidth,
        // one place right and one row up.
        m_step[size_t(k)] = speed.dy * m_rowWidth + speed.dx;
    }
    // The runs must be whole before the search starts, since it reads them to tell which pushes
    // could be held.
    const LargeArray<BotlessFlight::TickEnd> ground = groundPlane();
    countRuns(ground);
    // After a cancel the costs are only partly filled.
    m_cancelled = !GoalSearch(*this, ground, cancel).run();
}

LargeArray<BotlessFlight::TickEnd> GoalTable::groundPlane() const
{
    // The border stays Outside, so the search can look a step behind a place in the field without
    // a bounds check.
    LargeArray<BotlessFlight::TickEnd> ground(m_planeSize, BotlessFlight::TickEnd::Outside);
    for (int32_t y = 0; y < kFieldHeight; ++y) {
        for (int32_t x = 0; x < kFieldWidth; ++x)
            ground[position(x, y)] = m_tickEnds.at(x, y);
    }
    return ground;
}

// run[p] counts the free landings in a row that end at p when flying at speed k. At dx = 1 with
// contact at x = 4, the places 5, 6 and 7 get 1, 2 and 3. A run of at least the hold therefore
// proves that the whole hold landed free.
void GoalTable::countRuns(const LargeArray<BotlessFlight::TickEnd> &ground)
{
    // The runs are bytes, which may alias anything: what the loops read is in locals.
    const BotlessFlight::TickEnd *const landing = ground.data();
    for (int32_t k = 0; k < m_space.speeds(); ++k) {
        const int32_t step = m_step[size_t(k)];
        if (step == 0)
            continue;
        const auto [dx, dy] = speedAt(k, m_space.limit());
        uint8_t *const run = m_run.data() + size_t(k) * m_planeSize;
        for (int32_t i = 0; i < kFieldHeight; ++i) {
            // Rows and columns are taken in the direction of flight, so the place one step behind
            // is already counted. Behind the field's edge lies the border, whose runs stay 0.
            const uint32_t row = position(0, dy >= 0 ? i : kFieldHeight - 1 - i);
            for (int32_t j = 0; j < kFieldWidth; ++j) {
                const uint32_t p = row + uint32_t(dx >= 0 ? j : kFieldWidth - 1 - j);
                if (landing[p] == BotlessFlight::TickEnd::Free)
                    run[p] = uint8_t(std::min(run[p - uint32_t(step)] + 1, kLongestHold));
            }
        }
    }
}

// The cost from `s`, just after a push, with the hold's ticks included but not the push itself.
uint32_t GoalTable::afterHolding(RouteStep s, int32_t ticks) const
{
    // A hold that lands free all the way ends where the drift runs say, without a walk.
    if (ticks > 0 && (s.dx != 0 || s.dy != 0)) {
        // With x = 10, dx = 2 and 3 ticks the end is x = 16, and a run of 3 there covers the
        // landings at 12, 14 and 16. A goal on the way breaks the run and is left to the walk
        // below.
        const RouteStep end{s.x + s.dx * ticks, s.y + s.dy * ticks, s.dx, s.dy};
        if (m_space.contains(end) && m_run[runSlot(end)] >= ticks) {
            const uint32_t c = m_cost[slot(end)];
            return c == kUnreachable ? c : c + uint32_t(ticks);
        }
    }
    for (int32_t h = 0; h < ticks && (s.dx != 0 || s.dy != 0); ++h) {
        switch (m_tickEnds.at(s.x + s.dx, s.y + s.dy)) {
        case BotlessFlight::TickEnd::Goal:
            // The goal ends the flight, so the rest of the hold is not charged: reached on the
            // second tick, it costs 2.
            return uint32_t(h) + 1;
        case BotlessFlight::TickEnd::Free:
            s.x += s.dx;
            s.y += s.dy;
            break;
        default:
            return kUnreachable;
        }
    }
    const uint32_t c = at(s);
    // A vessel standing still skips the walk but still pays for the hold. The unreachable mark
    // gets no ticks added, because callers test for exactly that value.
    return c == kUnreachable ? c : c + uint32_t(ticks);
}

// `s` has the speed before the press, which decides where an early or late press lands; `dx` and
// `dy` are the speed after it. The worst landing counts.
uint32_t GoalTable::pushedCost(const RouteStep &s, int32_t dx, int32_t dy, int32_t holdTicks) const
{
    if (!m_space.contains(s))
        return kUnreachable;
    const int32_t speed = speedIndex(s.dx, s.dy, m_space.limit());
    return worstLanding(position(s.x, s.y), speed, [&](uint32_t at) {
        const int32_t x = int32_t(at % uint32_t(m_rowWidth)) - m_border;
        const int32_t y = int32_t(at / uint32_t(m_rowWidth)) - m_border;
        return afterHolding({x, y, dx, dy}, holdTicks);
    });
}

GoalTable::Plan GoalTable::plan(const RouteStep &s, int32_t fuel, int32_t holdTicks) const
{
    // The last unit of fuel pushes by other rules, and other holds are asked rarely.
    if (fuel < 2 || holdTicks != m_hold || !m_space.contains(s))
        return planAfresh(s, fuel, holdTicks);
    // A kept answer: the cost above kKeyBits that say which key (0: not yet, 1: drift, then
    // the arrow keys in their order). A cost too large for the rest is worked out every time.
    constexpr uint32_t kUnreachableKept = kUnreachable >> kKeyBits;
    // Threads may share this slot: one word holds the whole answer, and racing threads store the
    // same one, so relaxed order is enough. Fuel is not part of the slot because any amount from 2
    // up pushes alike.
    std::atomic_ref<uint32_t> kept(m_plans[slot(s)]);
    if (const uint32_t known = kept.load(std::memory_order_relaxed); known != 0) {
        const uint32_t keyCode = known & ((1u << kKeyBits) - 1);
        const uint32_t cost = known >> kKeyBits;
        return {keyCode == 1 ? -1 : kArrowKeys[keyCode - 2],
                cost == kUnreachableKept ? kUnreachable : cost};
    }
    const Plan fresh = planAfresh(s, fuel, holdTicks);
    // A cost equal to kUnreachableKept would read back as unreachable, hence the strict
    // comparison.
    if (fresh.cost < kUnreachableKept || fresh.cost == kUnreachable) {
        const auto arrow = std::ranges::find(kArrowKeys, fresh.key);
        const uint32_t keyCode =
            arrow == kArrowKeys.end() ? 1 : uint32_t(arrow - kArrowKeys.begin()) + 2;
        // The third arrow at cost 50 is kept as 50 * 8 + 4 = 404.
        kept.store(std::min(fresh.cost, kUnreachableKept) << kKeyBits | keyCode,
                   std::memory_order_relaxed);
    }
    return fresh;
}

// Changes no result: it requests the runs and costs that afterHolding() will read, so that their
// loads overlap.
inline void GoalTable::fetchHoldEnds(const RouteStep &s, int32_t speed, bool lastUnit,
                                     int32_t holdTicks) const
{
    const Landings rule = landingsAt(speed);
    const auto aim = int32_t(position(s.x, s.y));
    for (size_t k = 0; k < kArrowKeys.size(); ++k) {
        const int32_t v = m_pushes.next(lastUnit, speed, k);
        if (v < 0)
            continue;
        for (size_t i = 0; i < rule.places; ++i) {
            const auto end = uint32_t(aim + rule.at[i] + m_step[size_t(v)] * holdTicks);
            // A negative place turns into a huge unsigned number, so this one test covers both
            // ends of the plane.
            if (end < m_planeSize) {
                __builtin_prefetch(&m_run[runSlot(end, v)]);
                __builtin_prefetch(&m_cost[slot(end, v)]);
            }
        }
    }
}

GoalTable::Plan GoalTable::planAfresh(const RouteStep &s, int32_t fuel, int32_t holdTicks) const
{
    Plan best;
    if (!m_space.contains(s))
        return best;
    if (fuel > 0) {
        const int32_t limit = m_space.limit();
        const int32_t speed = speedIndex(s.dx, s.dy, limit);
        fetchHoldEnds(s, speed, fuel == 1, holdTicks);
        for (size_t k = 0; k < kArrowKeys.size(); ++k) {
            const int32_t v = m_pushes.next(fuel == 1, speed, k);
            if (v < 0)
                continue;
            const Speed to = speedAt(v, limit);
            const uint32_t c = pushedCost(s, to.dx, to.dy, holdTicks);
            // Costs order by pushes first, then ticks. On a tie the earlier arrow key stays.
            if (c != kUnreachable && c + kPush < best.cost) {
                best.cost = c + kPush;
                best.key = kArrowKeys[k];
            }
        }
    }
    // Without speed no tick changes the position, so only a push can help.
    if (s.dx == 0 && s.dy == 0)
        return best;
    const RouteStep next{s.x + s.dx, s.y + s.dy, s.dx, s.dy};
    switch (m_tickEnds.at(next.x, next.y)) {
    case BotlessFlight::TickEnd::Goal:
        return {-1, 1};
    case BotlessFlight::TickEnd::Free:
        // On a tie drifting wins over a push.
        if (const uint32_t c = at(next); c != kUnreachable && c + 1 <= best.cost)
            return {-1, c + 1};
        break;
    default:
        break;
    }
    return best;
}

} // namespace talvo::levels
