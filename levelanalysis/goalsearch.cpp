// SPDX-License-Identifier: GPL-3.0-or-later
#include "goalsearch.h"

#include <array>
#include <bit>
#include <stdexcept>
#include <string>
#include <utility>

namespace talvo::levels {
namespace {

// A seed of the search is its speed and its position packed, so that neither takes a division
// to find: the position in the low bits, which hold the widest plane any hand's table has.
constexpr uint32_t kSpeedShift = 24;
constexpr uint32_t kPlaces = (1u << kSpeedShift) - 1;
static_assert(GoalTable::kSpeeds <= 1u << (32 - kSpeedShift));

uint32_t packedSeed(uint32_t speed, uint32_t position)
{
    return speed << kSpeedShift | position;
}
uint32_t seedSpeed(uint32_t seed)
{
    return seed >> kSpeedShift;
}
uint32_t seedPosition(uint32_t seed)
{
    return seed & kPlaces;
}

// A few thousand states take well under a millisecond: a cancel is seen at once.
constexpr uint32_t kPollEvery = 4096;

std::overflow_error tooLong(const char *what, uint32_t most)
{
    return std::overflow_error("a route of more than " + std::to_string(most) + " " + what +
                               " does not fit a goal table's costs");
}

// Bits of a bitmap by position moved some positions on: the word the first part lands in, and
// the parts for it and the word after.
struct MovedBits
{
    size_t word;
    std::array<uint64_t, 2> part;
};

MovedBits moveBits(size_t word, uint64_t bits, int32_t offset)
{
    const int32_t within = offset & 63;
    const auto to = size_t(ptrdiff_t(word) + (offset >> 6));
    return {to, {bits << within, within == 0 ? 0 : bits >> (64 - within)}};
}

void setBits(std::vector<uint64_t> &bitmap, std::vector<size_t> &wordsInUse, size_t word,
             uint64_t bits)
{
    if (bitmap[word] == 0)
        wordsInUse.push_back(word);
    bitmap[word] |= bits;
}

void clearBits(std::vector<uint64_t> &bitmap, std::vector<size_t> &wordsInUse)
{
    for (const size_t w : wordsInUse)
        bitmap[w] = 0;
    wordsInUse.clear();
}

// Asks for the cost a seed some places further on in the round will read: in cost order the
// seeds lie all over megabytes of costs, and these reads were a sixth of a table build's time
// while each waited for its own. Always inlined: GCC takes a function that only prefetches for
// one without effects, and drops the calls to it.
[[gnu::always_inline]] inline void fetchAhead(const uint32_t *cost)
{
    __builtin_prefetch(cost);
}

} // namespace

GoalSearch::GoalSearch(GoalTable &table, const LargeArray<TickEnd> &ground,
                       const Cancellation *cancel)
    : m_table(table), m_ground(ground), m_cancel(cancel), m_speeds(table.m_space.speeds()),
      m_planeWords(table.m_planeSize / 64), m_untilPoll(kPollEvery), m_from(size_t(m_speeds)),
      m_reached(size_t(m_speeds) * m_planeWords, 0), m_fresh(m_reached.size(), 0),
      m_inside(m_planeWords, 0), m_pushedAt(m_planeWords, 0), m_judged(m_planeWords, 0)
{
    static_assert(GoalTable::planeSizeFor(GoalTable::borderFor(
                      GoalTable::kLongestHold, GoalTable::kLongestHold)) <= kPlaces + 1);
    for (int32_t u = 0; u < m_speeds; ++u) {
        for (size_t k = 0; k < kArrowKeys.size(); ++k) {
            const int32_t v = table.m_pushes.next(false, u, k);
            if (v >= 0)
                m_from[size_t(v)].push_back(u);
        }
    }
    for (int32_t y = 0; y < kFieldHeight; ++y) {
        for (int32_t x = 0; x < kFieldWidth; ++x) {
            const uint32_t p = table.position(x, y);
            m_inside[p / 64] |= uint64_t(1) << (p % 64);
        }
    }
}

bool GoalSearch::run()
{
    seedBesideTheGoal();
    for (uint32_t pushes = 0; m_seeds.anyFound(); ++pushes) {
        if (pushes > GoalTable::kMostPushes)
            throw tooLong("pushes", GoalTable::kMostPushes);
        costTheSeeds(pushes);
        if (!driftBack(pushes))
            return false;
        for (int32_t k = 0; k < m_speeds; ++k) {
            if (!seedThePushesTo(k, pushes))
                return false;
        }
    }
    return true;
}

void GoalSearch::seedBesideTheGoal()
{
    for (int32_t y = 0; y < kFieldHeight; ++y) {
        for (int32_t x = 0; x < kFieldWidth; ++x) {
            const uint32_t p = m_table.position(x, y);
            if (m_ground[p] != TickEnd::Goal)
                continue;
            for (int32_t k = 0; k < m_speeds; ++k) {
                const int32_t step = m_table.m_step[size_t(k)];
                const uint32_t before = p - uint32_t(step);
                if (step != 0 && m_ground[before] != TickEnd::Outside)
                    m_seeds.add(1, packedSeed(uint32_t(k), before));
            }
        }
    }
}

void GoalSearch::costTheSeeds(uint32_t pushes)
{
    const uint32_t base = pushes * GoalTable::kPush;
    // In the order found, where seeds lie near the one before.
    m_seeds.takeFound([&](uint32_t ticks, uint32_t seed) {
        uint32_t &kept = m_table.m_cost[m_table.slot(seedPosition(seed), int32_t(seedSpeed(seed)))];
        const uint32_t cost = base + ticks;
        if (cost < kept) {
            if (kept == GoalTable::kUnreachable)
                reach(seedSpeed(seed) * m_table.m_planeSize + seedPosition(seed));
            kept = cost;
        }
    });
}

bool GoalSearch::driftBack(uint32_t pushes)
{
    constexpr size_t kAhead = 8;
    const uint32_t base = pushes * GoalTable::kPush;
    const uint32_t ceiling = base + GoalTable::kPush - 1;
    const std::span<const uint32_t> ordered = m_seeds.ordered();
    for (uint32_t cost = 0; cost < m_seeds.costs(); ++cost) {
        for (size_t i = m_seeds.first(cost); i < m_seeds.first(cost + 1); ++i) {
            if (i + kAhead < ordered.size()) {
                const uint32_t ahead = ordered[i + kAhead];
                fetchAhead(
                    &m_table.m_cost[m_table.slot(seedPosition(ahead), int32_t(seedSpeed(ahead)))]);
            }
            const uint32_t k = seedSpeed(ordered[i]);
            const uint32_t p = seedPosition(ordered[i]);
            if (m_table.m_cost[p * GoalTable::kSpeeds + k] != base + cost)
                continue; // a drift got here for less, and went on from here
            if (stopping())
                return false;
            if (m_table.m_step[k] != 0)
                driftBackFrom(k, p, base + cost, ceiling);
        }
    }
    return true;
}

void GoalSearch::driftBackFrom(uint32_t k, uint32_t p, uint32_t value, uint32_t ceiling)
{
    uint32_t *costs = m_table.m_cost.data() + k;
    const auto step = uint32_t(m_table.m_step[k]);
    const uint32_t plane = k * m_table.m_planeSize;
    // A tick that lands here from one speed behind, if landing here is allowed.
    while (m_ground[p] == TickEnd::Free) {
        const uint32_t behind = p - step;
        if (m_ground[behind] == TickEnd::Outside)
            break;
        if (value == ceiling)
            throw tooLong("ticks", GoalTable::kPush - 1);
        const uint32_t more = value + 1;
        uint32_t &there = costs[behind * GoalTable::kSpeeds];
        if (more >= there)
            break;
        if (there == GoalTable::kUnreachable)
            reach(plane + behind);
        there = more;
        p = behind;
        value = more;
    }
}

bool GoalSearch::seedThePushesTo(int32_t k, uint32_t pushes)
{
    // Where the push was made: at the state itself when it drifts to the goal with no key
    // more, else where its hold began.
    const bool holding = pushes > 0 && m_table.m_step[size_t(k)] != 0;
    if (!markWherePushed(k, holding))
        return false;
    for (const int32_t u : m_from[size_t(k)]) {
        if (!judgeAims(u, k, pushes))
            return false;
    }
    clearBits(m_pushedAt, m_pushedWords);
    return true;
}

bool GoalSearch::markWherePushed(int32_t k, bool holding)
{
    const int32_t step = m_table.m_step[size_t(k)];
    const int32_t hold = m_table.m_hold;
    const uint8_t *run = m_table.m_run.data() + size_t(k) * m_table.m_planeSize;
    uint64_t *freshHere = m_fresh.data() + size_t(k) * m_planeWords;
    for (size_t w = 0; w < m_planeWords; ++w) {
        uint64_t bits = std::exchange(freshHere[w], 0);
        if (bits == 0)
            continue;
        if (stopping())
            return false;
        // A push that another key follows is held first: only where the drift ran free
        // that long.
        for (uint64_t b = bits; holding && b != 0; b &= b - 1) {
            const int32_t bit = std::countr_zero(b);
            if (run[w * 64 + size_t(bit)] < hold)
                bits &= ~(uint64_t(1) << bit);
        }
        const MovedBits moved = moveBits(w, bits, holding ? -step * hold : 0);
        for (size_t half = 0; half < 2; ++half) {
            if (moved.part[half] != 0)
                setBits(m_pushedAt, m_pushedWords, moved.word + half, moved.part[half]);
        }
    }
    return true;
}

bool GoalSearch::judgeAims(int32_t u, int32_t k, uint32_t pushes)
{
    const GoalTable::Landings rule = m_table.landingsAt(u);
    const PushedTo pushedHere = pushedTo(k);
    const uint64_t *reachedThere = m_reached.data() + size_t(u) * m_planeWords;
    // Each aim is judged once: its worst place was found this round, since the aims of earlier
    // rounds' pushes have their way already.
    for (const size_t w : m_pushedWords) {
        const uint64_t bits = m_pushedAt[w] & m_inside[w];
        for (size_t i = 0; i < rule.places && bits != 0; ++i) {
            const MovedBits moved = moveBits(w, bits, -rule.at[i]);
            for (size_t half = 0; half < 2; ++half) {
                const size_t to = moved.word + half;
                if (moved.part[half] == 0)
                    continue;
                uint64_t aims = moved.part[half] & m_inside[to] & ~reachedThere[to] & ~m_judged[to];
                if (aims == 0)
                    continue;
                setBits(m_judged, m_judgedWords, to, aims);
                if (stopping())
                    return false;
                for (; aims != 0; aims &= aims - 1) {
                    const auto aim = uint32_t(to * 64 + size_t(std::countr_zero(aims)));
                    const uint32_t worst = GoalTable::worstLanding(rule, aim, pushedHere);
                    if (worst == GoalTable::kUnreachable)
                        continue;
                    // The hold's ticks on top must not spill into the pushes.
                    if (worst / GoalTable::kPush > pushes)
                        throw tooLong("ticks", GoalTable::kPush - 1);
                    m_seeds.add(worst % GoalTable::kPush, packedSeed(uint32_t(u), aim));
                }
            }
        }
    }
    clearBits(m_judged, m_judgedWords);
    return true;
}

GoalSearch::PushedTo GoalSearch::pushedTo(int32_t k) const
{
    const int32_t step = m_table.m_step[size_t(k)];
    return {m_table.m_cost.data() + k, m_table.m_run.data() + size_t(k) * m_table.m_planeSize, step,
            step * m_table.m_hold, uint32_t(m_table.m_hold)};
}

uint32_t GoalSearch::PushedTo::operator()(uint32_t place) const
{
    // The state itself when it drifts to the goal with no key more, or else, since one hand
    // must hold a push before its next key, the state the hold ends in.
    const uint32_t c = cost[place * GoalTable::kSpeeds];
    if (c < GoalTable::kPush)
        return c;
    if (step == 0)
        return c == GoalTable::kUnreachable ? c : c + hold;
    const uint32_t end = place + uint32_t(held);
    const uint32_t endCost = cost[end * GoalTable::kSpeeds];
    return run[end] >= hold && endCost != GoalTable::kUnreachable ? endCost + hold
                                                                  : GoalTable::kUnreachable;
}

void GoalSearch::reach(uint32_t state)
{
    const uint64_t bit = uint64_t(1) << (state % 64);
    m_reached[state / 64] |= bit;
    m_fresh[state / 64] |= bit;
}

bool GoalSearch::stopping()
{
    if (--m_untilPoll != 0)
        return false;
    m_untilPoll = kPollEvery;
    return cancelRequested(m_cancel);
}

} // namespace talvo::levels
