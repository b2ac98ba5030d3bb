// SPDX-License-Identifier: GPL-3.0-or-later
#include "goaltable.h"

#include "model/collision.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace talvo::levels {

GoalTable::GoalTable(const StateSpace &space, LandingMap landings, const PushTable &pushTable,
                     int32_t holdTicks, int32_t slack, const Cancellation *cancel)
    : m_space(space), m_landings(std::move(landings)), m_pushes(pushTable),
      m_hold(std::max(1, holdTicks)), m_slack(std::max(0, slack)), m_shifts{0, -m_slack, m_slack},
      m_cost(space.size(), kUnreachable)
{
    // A few thousand states take well under a millisecond: a cancel is seen at once.
    constexpr uint32_t kPollEvery = 4096;
    uint32_t untilPoll = kPollEvery;
    const int32_t limit = space.limit();
    const int32_t speeds = space.speeds();
    // The speeds a push comes from, for every speed it leads to (with fuel to spare).
    std::vector<std::vector<int32_t>> from(static_cast<size_t>(speeds));
    for (int32_t u = 0; u < speeds; ++u) {
        for (size_t k = 0; k < kArrowKeys.size(); ++k) {
            const int32_t v = m_pushes.next(false, u, k);
            if (v >= 0)
                from[size_t(v)].push_back(u);
        }
    }

    // How many free landings in a row a drift at each speed has made on reaching each position:
    // a push that more keys follow must be held that long first.
    std::vector<uint8_t> run(space.size(), 0);
    for (int32_t dy = -limit; dy <= limit; ++dy) {
        for (int32_t dx = -limit; dx <= limit; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            for (int32_t i = 0; i < kFieldHeight; ++i) {
                const int32_t y = dy >= 0 ? i : kFieldHeight - 1 - i;
                for (int32_t j = 0; j < kFieldWidth; ++j) {
                    const int32_t x = dx >= 0 ? j : kFieldWidth - 1 - j;
                    if (m_landings.at(x, y) != BotlessFlight::Landing::Free)
                        continue;
                    const RouteStep before{x - dx, y - dy, dx, dy};
                    const int32_t made = space.contains(before) ? run[space.index(before)] : 0;
                    run[space.index({x, y, dx, dy})] = uint8_t(std::min(made + 1, 255));
                }
            }
        }
    }

    // What a push to `speed` made at `position` leads to, if the search has found it: the
    // state itself when it drifts to the goal with no key more, or else, since one hand must
    // hold a push before its next key, the state the hold ends in.
    const auto hold = uint32_t(m_hold);
    auto pushedHere = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) -> uint32_t {
        const RouteStep at{x, y, dx, dy};
        if (!space.contains(at))
            return kUnreachable;
        const uint32_t c = m_cost[space.index(at)];
        if (c != kUnreachable && c < kPush)
            return c;
        if (dx == 0 && dy == 0)
            return c == kUnreachable ? c : c + hold;
        const RouteStep held{x + dx * m_hold, y + dy * m_hold, dx, dy};
        if (!space.contains(held))
            return kUnreachable;
        const uint32_t h = space.index(held);
        return run[h] >= hold && m_cost[h] != kUnreachable ? m_cost[h] + hold : kUnreachable;
    };

    // Dijkstra backwards on (pushes, ticks), one round per push count: a round's states come
    // from pushes out of the round before and from ticks within it. A push counts once every
    // place its press may land has a way on, at the worst of them; costs within a round then
    // arrive out of order, so each round keeps one list per cost (Dial's buckets).
    using Buckets = std::vector<std::vector<uint32_t>>;
    auto add = [](Buckets &buckets, uint32_t cost, uint32_t state) {
        cost = std::min(cost, kPush - 1);
        if (cost >= buckets.size())
            buckets.resize(size_t(cost) + 1);
        buckets[cost].push_back(state);
    };
    Buckets round;
    Buckets next;
    for (int32_t y = 0; y < kFieldHeight; ++y) {
        for (int32_t x = 0; x < kFieldWidth; ++x) {
            if (m_landings.at(x, y) != BotlessFlight::Landing::Goal)
                continue;
            for (int32_t dy = -limit; dy <= limit; ++dy) {
                for (int32_t dx = -limit; dx <= limit; ++dx) {
                    const RouteStep before{x - dx, y - dy, dx, dy};
                    if ((dx != 0 || dy != 0) && space.contains(before))
                        add(round, 1, space.index(before));
                }
            }
        }
    }
    for (uint32_t pushes = 0; !round.empty(); ++pushes) {
        for (uint32_t cost = 0; cost < round.size(); ++cost) {
            // The list may grow (and the buckets move) while it is read.
            for (size_t i = 0; i < round[cost].size(); ++i) {
                const uint32_t state = round[cost][i];
                if (m_cost[state] != kUnreachable)
                    continue;
                if (--untilPoll == 0) {
                    untilPoll = kPollEvery;
                    if (cancelRequested(cancel)) {
                        m_cancelled = true;
                        return;
                    }
                }
                m_cost[state] = pushes * kPush + cost;

                const RouteStep s = space.decode(state);
                // A tick that lands here from one speed behind, if landing here is allowed.
                if ((s.dx != 0 || s.dy != 0) &&
                    m_landings.at(s.x, s.y) == BotlessFlight::Landing::Free) {
                    const RouteStep behind{s.x - s.dx, s.y - s.dy, s.dx, s.dy};
                    if (space.contains(behind)) {
                        const uint32_t at = space.index(behind);
                        if (m_cost[at] == kUnreachable)
                            add(round, cost + 1, at);
                    }
                }
                // The push this state ends, and where it was made.
                RouteStep pushed = s;
                if (pushes > 0) {
                    if (s.dx != 0 || s.dy != 0) {
                        if (run[state] < hold)
                            continue;
                        pushed.x -= s.dx * m_hold;
                        pushed.y -= s.dy * m_hold;
                    }
                }
                if (!insidePlayfield(pushed.x, pushed.y))
                    continue;
                const uint32_t speed = state % uint32_t(speeds);
                for (const int32_t u : from[speed]) {
                    const int32_t ux = u % (2 * limit + 1) - limit;
                    const int32_t uy = u / (2 * limit + 1) - limit;
                    // Each press aim that could have landed here: the push counts when every
                    // place it may land has a way on; this state may be the last of them.
                    for (const int32_t e : landingShifts(ux, uy)) {
                        const int32_t ax = pushed.x - ux * e;
                        const int32_t ay = pushed.y - uy * e;
                        const RouteStep aim{ax, ay, ux, uy};
                        if (!space.contains(aim) || m_cost[space.index(aim)] != kUnreachable)
                            continue;
                        const uint32_t worst = worstLanding(aim, [&](const RouteStep &at) {
                            return pushedHere(at.x, at.y, s.dx, s.dy);
                        });
                        if (worst != kUnreachable)
                            add(next, worst % kPush, space.index(aim));
                    }
                }
            }
        }
        std::swap(round, next);
        next.clear();
    }
}

uint32_t GoalTable::afterHolding(RouteStep s, int32_t ticks) const
{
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

bool GoalTable::pressLandsFree(const RouteStep &s, int32_t ticks) const
{
    const int32_t step = ticks < 0 ? -1 : 1;
    for (int32_t k = step; ticks != 0 && k != ticks + step; k += step) {
        if (m_landings.at(s.x + s.dx * k, s.y + s.dy * k) != BotlessFlight::Landing::Free)
            return false;
    }
    return true;
}

uint32_t GoalTable::pushedCost(const RouteStep &s, int32_t dx, int32_t dy, int32_t holdTicks) const
{
    return worstLanding(s, [&](const RouteStep &at) {
        return afterHolding({at.x, at.y, dx, dy}, holdTicks);
    });
}

GoalTable::Plan GoalTable::plan(const RouteStep &s, int32_t fuel, int32_t holdTicks) const
{
    Plan best;
    if (!m_space.contains(s))
        return best;
    if (fuel > 0) {
        const int32_t limit = m_space.limit();
        const int32_t speed = PushTable::speedIndex(s.dx, s.dy, limit);
        const int32_t span = 2 * limit + 1;
        for (size_t k = 0; k < kArrowKeys.size(); ++k) {
            const int32_t v = m_pushes.next(fuel == 1, speed, k);
            if (v < 0)
                continue;
            const uint32_t c = pushedCost(s, v % span - limit, v / span - limit, holdTicks);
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
    const int32_t slack = hand.lead();
    std::vector<Kind> kinds = {{7, slack}, {3, slack}, {0, slack}};
    for (const int32_t less : {(slack + 1) / 2, 0}) {
        if (less < kinds.back().slack)
            kinds.push_back({0, less});
    }
    return kinds;
}

PlayLevel::PlayLevel(const TileMap &map, const CampaignRecord &record,
                     const std::vector<const Profile *> &hands, const Cancellation *cancel)
    : m_map(map), m_record(record), m_flight(map, record.level, record.fuelGrade),
      m_space(kPlayerSpeedLimit), m_pushes(m_flight, m_space), m_landings(m_flight),
      m_haven(size_t(kFieldWidth) * kFieldHeight, 0)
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
        Hand &hand = m_hands.emplace_back(Hand{p->holdTicks(), p->lead(), {}});
        const std::vector<Kind> kinds = ladder(*p);
        hand.tables.resize(kinds.size());
        for (size_t i = 0; i < kinds.size(); ++i)
            jobs.push_back({&hand, kinds[i], i});
    }
    // The searches are independent: they share the cores.
    std::atomic<size_t> next{0};
    auto build = [&] {
        for (size_t i = next++; i < jobs.size() && !cancelRequested(cancel); i = next++) {
            const Job &job = jobs[i];
            LandingMap inflated = m_landings;
            inflated.inflate(job.kind.margin);
            job.hand->tables[job.slot] = std::make_unique<GoalTable>(
                m_space, std::move(inflated), m_pushes, job.hand->hold, job.kind.slack, cancel);
        }
    };
    std::thread helper(build);
    build();
    helper.join();
    for (const Hand &hand : m_hands) {
        for (const auto &table : hand.tables)
            m_cancelled = m_cancelled || !table || table->cancelled();
    }
    for (int32_t y = 0; y < kFieldHeight; ++y) {
        for (int32_t x = 0; x < kFieldWidth; ++x)
            m_haven[size_t(y * kFieldWidth + x)] =
                classifyPosition(map, x, y) == FlightStatus::Haven;
    }
    m_buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

const std::vector<std::unique_ptr<GoalTable>> &PlayLevel::tables(const Profile &hand) const
{
    for (const Hand &h : m_hands) {
        if (h.fits(hand))
            return h.tables;
    }
    throw std::logic_error("no tables for the hand of " + hand.name);
}

bool PlayLevel::haven(int32_t x, int32_t y) const
{
    return insidePlayfield(x, y) && m_haven[size_t(y * kFieldWidth + x)] != 0;
}

} // namespace talvo::levels
