// SPDX-License-Identifier: GPL-3.0-or-later
#include "goaltable.h"

#include "model/collision.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace talvo::levels {
namespace {

// Bits of a bitmap by position moved some positions on: the word the first part lands in, and
// the parts for it and the word after.
struct MovedBits
{
    size_t word;
    std::array<uint64_t, 2> part;
};

// A seed of the search is its speed and its position packed, so that neither takes a division
// to find: the position in the low bits, which hold the widest plane any hand's table has.
constexpr uint32_t kSpeedShift = 24;
constexpr uint32_t kPlaces = (1u << kSpeedShift) - 1;
static_assert(GoalTable::kSpeeds <= 1u << (32 - kSpeedShift));

// A plan kept for a state holds its key in this many bits, below its cost: 0 for none kept yet,
// 1 for drifting, then each arrow key.
constexpr uint32_t kKeyBits = 3;
static_assert(kArrowKeys.size() + 2 <= 1u << kKeyBits);

// The runs of free landings are bytes.
static_assert(GoalTable::kLongestHold <= std::numeric_limits<uint8_t>::max());

// The hand's hold, or an exception that says why it has no table.
int32_t fittedHold(int32_t holdTicks, int32_t timingMargin)
{
    if (const std::string why = GoalTable::unfitHand(holdTicks, timingMargin); !why.empty())
        throw std::invalid_argument(why);
    return std::max(1, holdTicks);
}

std::overflow_error tooLong(const char *what, uint32_t most)
{
    return std::overflow_error("a route of more than " + std::to_string(most) + " " + what +
                               " does not fit a goal table's costs");
}

MovedBits moveBits(size_t word, uint64_t bits, int32_t offset)
{
    const int32_t within = offset & 63;
    const auto to = size_t(ptrdiff_t(word) + (offset >> 6));
    return {to, {bits << within, within == 0 ? 0 : bits >> (64 - within)}};
}

// The seeds of a round by cost, cheapest first. They are found in any order and then put in
// order in two passes, in two arrays from the kept blocks: a vector for each cost came fresh
// from the heap for every table, and its pages with it.
class SeedQueue
{
public:
    // A round of an open level has about half a million; the arrays grow in whole blocks.
    SeedQueue()
    {
        m_found.reserve(kFirstCapacity);
        m_ordered.reserve(kFirstCapacity);
    }

    void add(uint32_t cost, uint32_t seed) { m_found.push_back(uint64_t(cost) << 32 | seed); }
    bool anyFound() const { return !m_found.empty(); }

    // Puts what was found since the last call in cost order as the round's seeds, after
    // showing `each` every seed and its cost in the order they were found.
    template <class Each> void takeFound(Each each)
    {
        m_start.assign(m_start.size(), 0);
        for (const uint64_t f : m_found) {
            const auto cost = size_t(f >> 32);
            each(uint32_t(cost), uint32_t(f));
            if (cost + 3 > m_start.size())
                m_start.resize(cost + 3, 0);
            ++m_start[cost + 2];
        }
        // Counted one on, so that after the sums each cost's place to fill is one on.
        for (size_t c = 2; c < m_start.size(); ++c)
            m_start[c] += m_start[c - 1];
        m_ordered.resize(m_found.size());
        for (const uint64_t f : m_found)
            m_ordered[m_start[size_t(f >> 32) + 1]++] = uint32_t(f);
        m_found.clear();
    }

    uint32_t costs() const { return uint32_t(m_start.size() - 1); }
    // The round's seeds; those of `cost` from first(cost) to first(cost + 1).
    std::span<const uint32_t> ordered() const { return m_ordered; }
    size_t first(uint32_t cost) const { return m_start[cost]; }

private:
    static constexpr size_t kFirstCapacity = size_t(1) << 19;
    LargeArray<uint64_t> m_found;
    LargeArray<uint32_t> m_ordered;
    std::vector<uint32_t> m_start{0};
};

} // namespace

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

GoalTable::GoalTable(const StateSpace &space, LandingMap landings, const PushTable &pushTable,
                     int32_t holdTicks, int32_t timingMargin, const Cancellation *cancel)
    : m_space(space), m_landings(std::move(landings)), m_pushes(pushTable),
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
    // A few thousand states take well under a millisecond: a cancel is seen at once.
    constexpr uint32_t kPollEvery = 4096;
    uint32_t untilPoll = kPollEvery;
    auto stop = [&] {
        if (--untilPoll != 0)
            return false;
        untilPoll = kPollEvery;
        m_cancelled = cancelRequested(cancel);
        return m_cancelled;
    };
    const int32_t speeds = space.speeds();
    for (int32_t k = 0; k < speeds; ++k) {
        const Speed speed = speedAt(k, space.limit());
        m_step[size_t(k)] = speed.dy * m_rowWidth + speed.dx;
    }
    // The speeds a push comes from, for every speed it leads to (with fuel to spare).
    std::vector<std::vector<int32_t>> from(static_cast<size_t>(speeds));
    for (int32_t u = 0; u < speeds; ++u) {
        for (size_t k = 0; k < kArrowKeys.size(); ++k) {
            const int32_t v = m_pushes.next(false, u, k);
            if (v >= 0)
                from[size_t(v)].push_back(u);
        }
    }
    using Landing = BotlessFlight::Landing;
    LargeArray<Landing> ground(m_planeSize, Landing::Outside);
    for (int32_t y = 0; y < kFieldHeight; ++y) {
        for (int32_t x = 0; x < kFieldWidth; ++x)
            ground[position(x, y)] = m_landings.at(x, y);
    }
    countRuns(ground);

    // What a push to speed `k` made at a position leads to, if the search has found it:
    // the state itself when it drifts to the goal with no key more, or else, since one hand
    // must hold a push before its next key, the state the hold ends in.
    const auto hold = uint32_t(m_hold);
    auto pushedTo = [&](int32_t k) {
        const uint32_t *cost = m_cost.data() + k;
        const uint8_t *run = m_run.data() + size_t(k) * m_planeSize;
        const int32_t step = m_step[size_t(k)];
        const int32_t held = step * m_hold;
        return [cost, run, step, held, hold](uint32_t place) -> uint32_t {
            const uint32_t c = cost[place * kSpeeds];
            if (c < kPush)
                return c;
            if (step == 0)
                return c == kUnreachable ? c : c + hold;
            const uint32_t end = place + uint32_t(held);
            const uint32_t endCost = cost[end * kSpeeds];
            return run[end] >= hold && endCost != kUnreachable ? endCost + hold : kUnreachable;
        };
    };

    // Backwards from the goal on (pushes, ticks), one round per push count. A round's costs
    // come from the pushes found in the round before (its seeds) and from drifting: a state a
    // tick behind one that drifts on costs a tick more. So each seed, cheapest first, is
    // carried back along its line while that is the least found; when the round is whole, its
    // states give the next round's seeds: a push counts once every place its press may land
    // has a way on, at the worst of them.
    static_assert(planeSizeFor(borderFor(kLongestHold, kLongestHold)) <= kPlaces + 1);
    SeedQueue seeds;
    for (int32_t y = 0; y < kFieldHeight; ++y) {
        for (int32_t x = 0; x < kFieldWidth; ++x) {
            const uint32_t p = position(x, y);
            if (ground[p] != Landing::Goal)
                continue;
            for (int32_t k = 0; k < speeds; ++k) {
                const uint32_t before = p - uint32_t(m_step[size_t(k)]);
                if (m_step[size_t(k)] != 0 && ground[before] != Landing::Outside)
                    seeds.add(1, uint32_t(k) << kSpeedShift | before);
            }
        }
    }
    // Which states have a way on, and which found theirs this round, a bit each by slot: a
    // press aim is mostly turned down for having a way already, and these few hundred kilobytes
    // answer that from the cache where the costs, megabytes, would not. The round's states are
    // then taken plane by plane in the order they lie, so that the places and aims around one
    // are near those around the one before.
    LargeArray<uint64_t> reached(size_t(speeds) * m_planeSize / 64, 0);
    LargeArray<uint64_t> fresh(reached.size(), 0);
    // The same by position, for one plane at a time: the playfield, where a round's pushes were
    // made, and the aims already judged (each with its words in use, to clear).
    const size_t planeWords = m_planeSize / 64;
    std::vector<uint64_t> inside(planeWords, 0);
    for (int32_t y = 0; y < kFieldHeight; ++y) {
        for (int32_t x = 0; x < kFieldWidth; ++x) {
            const uint32_t p = position(x, y);
            inside[p / 64] |= uint64_t(1) << (p % 64);
        }
    }
    std::vector<uint64_t> pushedAt(planeWords, 0);
    std::vector<uint64_t> judged(planeWords, 0);
    std::vector<size_t> pushedWords;
    std::vector<size_t> judgedWords;
    auto reach = [&](uint32_t state) {
        const uint64_t bit = uint64_t(1) << (state % 64);
        reached[state / 64] |= bit;
        fresh[state / 64] |= bit;
    };
    // A seed's bit in the bitmaps, which keep a plane per speed, and its cost's slot.
    auto stateOf = [&](uint32_t seed) {
        return (seed >> kSpeedShift) * m_planeSize + (seed & kPlaces);
    };
    auto slotOf = [&](uint32_t seed) {
        return slot(seed & kPlaces, int32_t(seed >> kSpeedShift));
    };
    for (uint32_t pushes = 0; seeds.anyFound(); ++pushes) {
        if (pushes > kMostPushes)
            throw tooLong("pushes", kMostPushes);
        const uint32_t base = pushes * kPush;
        const uint32_t ceiling = base + kPush - 1;
        // Every seed's cost before any drift, so that a drift stops at a seed as cheap. In the
        // order found, where seeds lie near the one before.
        seeds.takeFound([&](uint32_t ticks, uint32_t seed) {
            uint32_t &kept = m_cost[slotOf(seed)];
            const uint32_t cost = base + ticks;
            if (cost < kept) {
                if (kept == kUnreachable)
                    reach(stateOf(seed));
                kept = cost;
            }
        });
        const std::span<const uint32_t> ordered = seeds.ordered();
        for (uint32_t cost = 0; cost < seeds.costs(); ++cost) {
            for (size_t i = seeds.first(cost); i < seeds.first(cost + 1); ++i) {
                // In cost order the seeds lie all over megabytes of costs: each is asked for
                // while a few before it are carried back.
                constexpr size_t kAhead = 8;
                if (i + kAhead < ordered.size())
                    __builtin_prefetch(&m_cost[slotOf(ordered[i + kAhead])]);
                const uint32_t seed = ordered[i];
                const uint32_t k = seed >> kSpeedShift;
                uint32_t *costs = m_cost.data() + k;
                uint32_t p = seed & kPlaces;
                if (costs[p * kSpeeds] != base + cost)
                    continue; // a drift got here for less, and went on from here
                if (stop())
                    return;
                const auto step = uint32_t(m_step[k]);
                if (step == 0)
                    continue;
                uint32_t value = base + cost;
                // A tick that lands here from one speed behind, if landing here is allowed.
                while (ground[p] == Landing::Free) {
                    const uint32_t behind = p - step;
                    if (ground[behind] == Landing::Outside)
                        break;
                    if (value == ceiling)
                        throw tooLong("ticks", kPush - 1);
                    const uint32_t more = value + 1;
                    uint32_t &there = costs[behind * kSpeeds];
                    if (more >= there)
                        break;
                    if (there == kUnreachable)
                        reach(k * m_planeSize + behind);
                    there = more;
                    p = behind;
                    value = more;
                }
            }
        }

        // The pushes this round's states end, plane by plane: each press aim that could have
        // landed where one was made is judged once, and counts when every place it may land
        // has a way on. Its worst place was found this round, since the aims of earlier
        // rounds' pushes have their way already.
        for (int32_t k = 0; k < speeds; ++k) {
            const int32_t step = m_step[size_t(k)];
            const uint8_t *run = m_run.data() + size_t(k) * m_planeSize;
            const auto pushedHere = pushedTo(k);
            uint64_t *freshHere = fresh.data() + size_t(k) * planeWords;
            // Where the push was made: at the state itself when it drifts to the goal with no
            // key more, else where its hold began.
            const bool holding = pushes > 0 && step != 0;
            for (size_t w = 0; w < planeWords; ++w) {
                uint64_t bits = std::exchange(freshHere[w], 0);
                if (bits == 0)
                    continue;
                if (stop())
                    return;
                for (uint64_t b = bits; holding && b != 0; b &= b - 1) {
                    const int32_t bit = std::countr_zero(b);
                    if (run[w * 64 + size_t(bit)] < hold)
                        bits &= ~(uint64_t(1) << bit);
                }
                const MovedBits moved = moveBits(w, bits, holding ? -step * m_hold : 0);
                for (size_t half = 0; half < 2; ++half) {
                    const size_t to = moved.word + half;
                    if (moved.part[half] == 0)
                        continue;
                    if (pushedAt[to] == 0)
                        pushedWords.push_back(to);
                    pushedAt[to] |= moved.part[half];
                }
            }
            for (const int32_t u : from[size_t(k)]) {
                const Landings rule = landingsAt(u);
                const uint64_t *reachedThere = reached.data() + size_t(u) * planeWords;
                for (const size_t w : pushedWords) {
                    const uint64_t bits = pushedAt[w] & inside[w];
                    for (size_t i = 0; i < rule.places && bits != 0; ++i) {
                        const MovedBits moved = moveBits(w, bits, -rule.at[i]);
                        for (size_t half = 0; half < 2; ++half) {
                            const size_t to = moved.word + half;
                            if (moved.part[half] == 0)
                                continue;
                            uint64_t aims =
                                moved.part[half] & inside[to] & ~reachedThere[to] & ~judged[to];
                            if (aims == 0)
                                continue;
                            if (judged[to] == 0)
                                judgedWords.push_back(to);
                            judged[to] |= aims;
                            if (stop())
                                return;
                            for (; aims != 0; aims &= aims - 1) {
                                const auto aim = uint32_t(to * 64 + size_t(std::countr_zero(aims)));
                                const uint32_t worst = worstLanding(rule, aim, pushedHere);
                                if (worst == kUnreachable)
                                    continue;
                                // The hold's ticks on top must not spill into the pushes.
                                if (worst / kPush > pushes)
                                    throw tooLong("ticks", kPush - 1);
                                seeds.add(worst % kPush, uint32_t(u) << kSpeedShift | aim);
                            }
                        }
                    }
                }
                for (const size_t w : judgedWords)
                    judged[w] = 0;
                judgedWords.clear();
            }
            for (const size_t w : pushedWords)
                pushedAt[w] = 0;
            pushedWords.clear();
        }
    }
}

void GoalTable::countRuns(const LargeArray<BotlessFlight::Landing> &ground)
{
    // The runs are bytes, which may alias anything: what the loops read is in locals.
    const BotlessFlight::Landing *const landing = ground.data();
    for (int32_t k = 0; k < m_space.speeds(); ++k) {
        const int32_t step = m_step[size_t(k)];
        if (step == 0)
            continue;
        const auto [dx, dy] = speedAt(k, m_space.limit());
        uint8_t *const run = m_run.data() + size_t(k) * m_planeSize;
        for (int32_t i = 0; i < kFieldHeight; ++i) {
            const uint32_t row = position(0, dy >= 0 ? i : kFieldHeight - 1 - i);
            for (int32_t j = 0; j < kFieldWidth; ++j) {
                const uint32_t p = row + uint32_t(dx >= 0 ? j : kFieldWidth - 1 - j);
                if (landing[p] == BotlessFlight::Landing::Free)
                    run[p] = uint8_t(std::min(run[p - uint32_t(step)] + 1, kLongestHold));
            }
        }
    }
}

uint32_t GoalTable::afterHolding(RouteStep s, int32_t ticks) const
{
    // A hold that lands free all the way ends where the drift runs say, without a walk.
    if (ticks > 0 && (s.dx != 0 || s.dy != 0)) {
        const RouteStep end{s.x + s.dx * ticks, s.y + s.dy * ticks, s.dx, s.dy};
        if (m_space.contains(end) && m_run[runSlot(end)] >= ticks) {
            const uint32_t c = m_cost[slot(end)];
            return c == kUnreachable ? c : c + uint32_t(ticks);
        }
    }
    for (int32_t h = 0; h < ticks && (s.dx != 0 || s.dy != 0); ++h) {
        switch (m_landings.at(s.x + s.dx, s.y + s.dy)) {
        case BotlessFlight::Landing::Goal:
            return uint32_t(h) + 1;
        case BotlessFlight::Landing::Free:
            s.x += s.dx;
            s.y += s.dy;
            break;
        default:
            return kUnreachable;
        }
    }
    const uint32_t c = at(s);
    return c == kUnreachable ? c : c + uint32_t(ticks);
}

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
    std::atomic_ref<uint32_t> kept(m_plans[slot(s)]);
    if (const uint32_t known = kept.load(std::memory_order_relaxed); known != 0) {
        const uint32_t keyCode = known & ((1u << kKeyBits) - 1);
        const uint32_t cost = known >> kKeyBits;
        return {keyCode == 1 ? -1 : kArrowKeys[keyCode - 2],
                cost == kUnreachableKept ? kUnreachable : cost};
    }
    const Plan fresh = planAfresh(s, fuel, holdTicks);
    if (fresh.cost < kUnreachableKept || fresh.cost == kUnreachable) {
        const auto arrow = std::ranges::find(kArrowKeys, fresh.key);
        const uint32_t keyCode =
            arrow == kArrowKeys.end() ? 1 : uint32_t(arrow - kArrowKeys.begin()) + 2;
        kept.store(std::min(fresh.cost, kUnreachableKept) << kKeyBits | keyCode,
                   std::memory_order_relaxed);
    }
    return fresh;
}

GoalTable::Plan GoalTable::planAfresh(const RouteStep &s, int32_t fuel, int32_t holdTicks) const
{
    Plan best;
    if (!m_space.contains(s))
        return best;
    if (fuel > 0) {
        const int32_t limit = m_space.limit();
        const int32_t speed = speedIndex(s.dx, s.dy, limit);
        // Where each push's hold may end lies all over the table, a miss each: they are all
        // fetched first, so that they arrive together rather than one after another.
        const Landings rule = landingsAt(speed);
        const auto aim = int32_t(position(s.x, s.y));
        for (size_t k = 0; k < kArrowKeys.size(); ++k) {
            const int32_t v = m_pushes.next(fuel == 1, speed, k);
            if (v < 0)
                continue;
            for (size_t i = 0; i < rule.places; ++i) {
                const auto end = uint32_t(aim + rule.at[i] + m_step[size_t(v)] * holdTicks);
                if (end < m_planeSize) {
                    __builtin_prefetch(&m_run[runSlot(end, v)]);
                    __builtin_prefetch(&m_cost[slot(end, v)]);
                }
            }
        }
        for (size_t k = 0; k < kArrowKeys.size(); ++k) {
            const int32_t v = m_pushes.next(fuel == 1, speed, k);
            if (v < 0)
                continue;
            const Speed to = speedAt(v, limit);
            const uint32_t c = pushedCost(s, to.dx, to.dy, holdTicks);
            if (c != kUnreachable && c + kPush < best.cost) {
                best.cost = c + kPush;
                best.key = kArrowKeys[k];
            }
        }
    }
    if (s.dx == 0 && s.dy == 0)
        return best;
    const RouteStep next{s.x + s.dx, s.y + s.dy, s.dx, s.dy};
    switch (m_landings.at(next.x, next.y)) {
    case BotlessFlight::Landing::Goal:
        return {-1, 1};
    case BotlessFlight::Landing::Free:
        if (const uint32_t c = at(next); c != kUnreachable && c + 1 <= best.cost)
            return {-1, c + 1};
        break;
    default:
        break;
    }
    return best;
}

std::vector<PlayLevel::Kind> PlayLevel::ladder(const Profile &hand)
{
    const int32_t timingMargin = hand.timingMargin();
    std::vector<Kind> kinds = {{7, timingMargin}, {3, timingMargin}, {0, timingMargin}};
    for (const int32_t less : {(timingMargin + 1) / 2, 0}) {
        if (less < kinds.back().timingMargin)
            kinds.push_back({0, less});
    }
    return kinds;
}

PlayLevel::PlayLevel(const TileMap &map, const CampaignRecord &record,
                     const std::vector<const Profile *> &hands, const Cancellation *cancel,
                     int32_t threads)
    : m_map(map), m_record(record), m_flight(map, record.level, record.fuelGrade),
      m_space(kPlayerSpeedLimit), m_pushes(m_flight, m_space), m_landings(m_flight),
      m_haven(size_t(kFieldWidth) * kFieldHeight, 0), m_driftAhead(m_space.size(), 0)
{
    const auto began = std::chrono::steady_clock::now();
    std::vector<const Profile *> wanted = hands;
    if (wanted.empty()) {
        for (const Profile &hand : playerProfiles())
            wanted.push_back(&hand);
    }
    struct Job
    {
        Hand *hand;
        Kind kind;
        size_t slot;
    };
    std::vector<Job> jobs;
    // Hands alike in hold and error share their tables; the jobs keep pointers into m_hands.
    m_hands.reserve(wanted.size());
    for (const Profile *p : wanted) {
        if (std::any_of(m_hands.begin(), m_hands.end(), [&](const Hand &h) { return h.fits(*p); }))
            continue;
        // Refused before any search starts, with the hand's name.
        if (const std::string why = GoalTable::unfitHand(p->holdTicks(), p->timingMargin());
            !why.empty())
            throw std::invalid_argument(p->name + ": " + why);
        Hand &hand = m_hands.emplace_back(Hand{p->holdTicks(), p->timingMargin(), {}});
        const std::vector<Kind> kinds = ladder(*p);
        hand.tables.resize(kinds.size());
        for (size_t i = 0; i < kinds.size(); ++i)
            jobs.push_back({&hand, kinds[i], i});
    }
    // The searches are independent: they share the cores, the dearest first (more room for the
    // error is more work), so that neither core is left with a long one at the end.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job &a, const Job &b) {
        return a.kind.timingMargin > b.kind.timingMargin ||
               (a.kind.timingMargin == b.kind.timingMargin && a.kind.margin < b.kind.margin);
    });
    forEachOnThreads(jobs.size(), threads, cancel, [&](size_t i) {
        const Job &job = jobs[i];
        LandingMap inflated = m_landings;
        inflated.inflate(job.kind.margin);
        job.hand->tables[job.slot] = std::make_unique<GoalTable>(
            m_space, std::move(inflated), m_pushes, job.hand->hold, job.kind.timingMargin, cancel);
    });
    for (const Hand &hand : m_hands) {
        for (const auto &table : hand.tables)
            m_cancelled = m_cancelled || !table || table->cancelled();
    }
    // Unfinished tables are not flown by: the rest of the set-up would only keep Cancel waiting.
    if (m_cancelled)
        return;
    for (int32_t y = 0; y < kFieldHeight; ++y) {
        for (int32_t x = 0; x < kFieldWidth; ++x)
            m_haven[size_t(y * kFieldWidth + x)] =
                classifyPosition(map, x, y) == FlightStatus::Haven;
    }
    measureDriftsAhead();
    m_buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

void PlayLevel::measureDriftsAhead()
{
    // Each position counts the one after it, so the sweep goes against the drift.
    const int32_t limit = m_space.limit();
    for (int32_t dy = -limit; dy <= limit; ++dy) {
        for (int32_t dx = -limit; dx <= limit; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            for (int32_t i = 0; i < kFieldHeight; ++i) {
                const int32_t y = dy > 0 ? kFieldHeight - 1 - i : i;
                for (int32_t j = 0; j < kFieldWidth; ++j) {
                    const int32_t x = dx > 0 ? kFieldWidth - 1 - j : j;
                    const RouteStep after{x + dx, y + dy, dx, dy};
                    uint8_t &kept = m_driftAhead[m_space.index({x, y, dx, dy})];
                    const BotlessFlight::Landing landing = m_landings.at(after.x, after.y);
                    if (landing != BotlessFlight::Landing::Free) {
                        kept = landing == BotlessFlight::Landing::Goal ? kToGoalBit : 0;
                        continue;
                    }
                    const uint8_t more =
                        m_space.contains(after) ? m_driftAhead[m_space.index(after)] : 0;
                    // A run longer than a byte keeps says nothing of its end.
                    kept =
                        (more & kRunBits) == kLongestRun ? uint8_t(kLongestRun) : uint8_t(more + 1);
                }
            }
        }
    }
}

const std::vector<std::unique_ptr<GoalTable>> &PlayLevel::tables(const Profile &hand) const
{
    for (const Hand &h : m_hands) {
        if (h.fits(hand))
            return h.tables;
    }
    throw std::logic_error("no tables for the hand of " + hand.name);
}

PlayLevel::DriftAhead PlayLevel::driftAheadWalked(const RouteStep &s) const
{
    DriftAhead drift;
    if (s.dx == 0 && s.dy == 0)
        return drift;
    const auto landingAfter = [&](int32_t n) {
        return m_landings.at(s.x + s.dx * n, s.y + s.dy * n);
    };
    while (drift.free < kLongestRun && landingAfter(drift.free + 1) == BotlessFlight::Landing::Free)
        ++drift.free;
    // As kept for the space: a run of exactly kLongestRun still says what ends it.
    drift.toGoal = landingAfter(drift.free + 1) == BotlessFlight::Landing::Goal;
    return drift;
}

} // namespace talvo::levels
