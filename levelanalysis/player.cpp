// SPDX-License-Identifier: GPL-3.0-or-later
#include "player.h"

#include "model/bots.h"
#include "model/levelparams.h"
#include "model/replay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>

namespace talvo::levels {

namespace {

// A bot expected closer than this makes the player dodge (contact is below 23 pixels), and a
// way out keeps it at least kDangerRadius away where it can.
constexpr int32_t kThreatRadius = 27;
constexpr int32_t kDangerRadius = 34;
// The most room a way out is scored with: beyond kDangerRadius no bot counts.
constexpr int32_t kSafeRoom = kDangerRadius * kDangerRadius;
// Fuel kept back for the route when dodging: a few pushes and half the route again, since
// every dodge costs a way back too.
constexpr int32_t kFuelReserve = 4;

// A bot's way along one axis as the player expects it: straight on and back from the
// playfield's edges `low` and `high`. Where it stands once folded in, and whether it runs
// back along the axis there.
struct Folded
{
    int32_t place;
    bool back;
};

Folded folded(int32_t start, int32_t low, int32_t high)
{
    const int32_t span = high - low;
    int32_t phase = start - low;
    // A tracked bot is at most a reaction's run outside: mostly no division is needed.
    if (phase < 0 && phase >= -2 * span)
        phase += 2 * span;
    else if (phase < 0 || phase >= 2 * span)
        phase = (phase % (2 * span) + 2 * span) % (2 * span);
    return phase <= span ? Folded{low + phase, false} : Folded{low + 2 * span - phase, true};
}

// The way at every `step`th tick from `start`, into `steps`. Within the horizon it turns at
// most once (the playfield is far wider), so each step is the straight way reflected at the
// edge it passed.
void foldSteps(int32_t start, int32_t step, int32_t low, int32_t high, std::span<int32_t> steps)
{
    const Folded from = folded(start, low, high);
    const int32_t along = from.back ? -step : step;
    // Running on from within the edges, it can only pass the edge ahead of it.
    if (along < 0) {
        for (size_t n = 0; n < steps.size(); ++n) {
            const int32_t u = from.place + along * int32_t(n);
            steps[n] = std::max(u, 2 * low - u);
        }
    } else {
        for (size_t n = 0; n < steps.size(); ++n) {
            const int32_t u = from.place + along * int32_t(n);
            steps[n] = std::min(u, 2 * high - u);
        }
    }
}

// Whether a bot's box over the horizon reaches a bound the model turns bots back at.
bool reachesABounce(int32_t lowX, int32_t highX, int32_t lowY, int32_t highY)
{
    return lowX <= kBotBounceLeft || highX >= kBotBounceRight || lowY <= kBotBounceTop ||
           highY >= kBotBounceBottom;
}

// A landing the vessel stops at, as the model stops it: against grey or the playfield's edge.
bool stopsThere(BotlessFlight::Landing landing)
{
    return landing == BotlessFlight::Landing::Contact || landing == BotlessFlight::Landing::Outside;
}

} // namespace

Observation observe(const Flight &flight, bool seesAll)
{
    Observation o;
    observe(flight, seesAll, o);
    return o;
}

void observe(const Flight &flight, bool seesAll, Observation &o)
{
    o.x = flight.vessel.x;
    o.y = flight.vessel.y;
    o.fuelPercent = percentRead(flight.fuel);
    o.shieldPercent = percentRead(flight.shield);
    // A slot is written for every live bot, and counted only for one shown; a hidden bot
    // leaves it empty: which are hidden changes from tick to tick, and a branch on it cost more
    // than the writes.
    const int32_t last = lastLiveBot(flight);
    const int32_t before = o.botCount;
    int32_t count = 0;
    for (int32_t k = 0; k <= last; ++k) {
        const Bot &bot = flight.bots[size_t(k)];
        const bool shown = seesAll || flight.sensing[size_t(k)] != Sensing::Hidden;
        o.bots[size_t(count)] = shown ? SeenBot{bot.x, bot.y} : SeenBot{};
        count += int32_t(shown);
    }
    // The bots the earlier screen showed past these are not on this one.
    std::fill(o.bots.begin() + count, o.bots.begin() + std::max(count, before), SeenBot{});
    o.botCount = count;
}

Observation observeStart(const Flight &flight)
{
    return observe(flight, true);
}

int32_t percentRead(int32_t units)
{
    return std::clamp(units, 0, kSupplyMax) * 100 / kSupplyMax;
}

int32_t leastBehindPercent(int32_t percent)
{
    // The smallest value whose whole percent reaches `percent`.
    return (percent * kSupplyMax + 99) / 100;
}

int32_t mostBehindPercent(int32_t percent)
{
    return percent >= 100 ? kSupplyMax : leastBehindPercent(percent + 1) - 1;
}

Player::Player(const PlayLevel &level, const Profile &profile)
    : m_level(level), m_profile(profile), m_lead(profile.lead()), m_pressGap(profile.pressGap()),
      m_hold(profile.holdTicks()), m_tables(level.tables(profile)),
      m_screens(std::bit_ceil(size_t(profile.reaction + 3))),
      // A press lands within a few standard deviations of its aim, later only when the key rate
      // holds it back: past that, a press the screen never showed did nothing.
      m_forget(int32_t(std::ceil(4 * profile.timingSd)) + profile.pressGap() + 2),
      // A bot closes in by at most its diagonal step plus the vessel's.
      m_reach(kDangerRadius +
              (profile.reaction + profile.lead() + kHorizon) * (3 + 3 * level.speedLimit()) / 2)
{}

const Observation &Player::screen(int32_t index) const
{
    return m_screens[ringSlot(index)];
}

Observation &Player::screenToShow(int32_t index)
{
    return m_screens[ringSlot(index)];
}

// A change of speed on one axis that the screens show is a press of the key that way: the
// oldest such press still in mind is now seen.
void Player::settle(int32_t change, int32_t more, int32_t less)
{
    if (change == 0)
        return;
    const int32_t key = change > 0 ? more : less;
    const auto found = std::find_if(m_unseen.begin(), m_unseen.end(),
                                    [&](const Press &p) { return p.key == key; });
    if (found != m_unseen.end())
        m_unseen.erase(found);
}

void Player::absorb(int32_t index)
{
    const Observation &now = screen(index);
    if (index == 0) {
        m_seen = {now.x, now.y, 0, 0};
    } else {
        // The speed of the last tick is the way the vessel moved between the two screens; what
        // it differs by from the speed before is the presses that landed in between.
        const Observation &before = screen(index - 1);
        const int32_t dx = now.x - before.x;
        const int32_t dy = now.y - before.y;
        settle(dx - m_seen.dx, kRecordedRight, kRecordedLeft);
        settle(dy - m_seen.dy, kRecordedDown, kRecordedUp);
        const bool stopped = stopsThere(m_level.landings().at(now.x, now.y));
        m_seen = {now.x, now.y, stopped ? 0 : dx, stopped ? 0 : dy};
    }
    std::erase_if(m_unseen, [&](const Press &p) { return p.aim + m_forget < index; });
    m_absorbed = index;
}

PlayerDecision Player::decide(int32_t tick)
{
    const int32_t seenAt = tick - m_profile.reaction;
    if (seenAt < 0)
        return {};
    while (m_absorbed < seenAt)
        absorb(m_absorbed + 1);
    if (tick < m_nextDecision)
        return {};
    const Observation &o = screen(seenAt);
    const int32_t aim = tick + m_lead;
    int32_t fuel = 0;
    RouteStep s;
    if (!predict(seenAt, aim, s, fuel) || fuel <= 0)
        return {};

    // Faster than the tables go (a late press on top of the turbo): brake first.
    const int32_t limit = m_level.speedLimit();
    if (std::abs(s.dx) > limit || std::abs(s.dy) > limit) {
        const int32_t brake = std::abs(s.dx) > limit ? (s.dx > 0 ? kRecordedLeft : kRecordedRight)
                                                     : (s.dy > 0 ? kRecordedUp : kRecordedDown);
        m_unseen.push_back({brake, aim});
        m_nextDecision = tick + std::max({1, m_lead, m_pressGap});
        return {brake, aim};
    }

    const int32_t hold = m_hold;
    const GoalTable *table = nullptr;
    GoalTable::Plan plan;
    for (const auto &candidate : m_tables) {
        plan = candidate->plan(s, fuel, hold);
        if (plan.cost != GoalTable::kUnreachable) {
            table = candidate.get();
            break;
        }
    }
    if (!table) {
        // Nothing one key at a time will do, say stuck in a corner: keys as fast as they go.
        table = m_tables.back().get();
        plan = table->plan(s, fuel, 0);
    }
    int32_t key = plan.key;

    trackBots(o, seenAt);
    if (m_trackCount > 0)
        lookAhead(aim - seenAt, s);
    bool dodged = false;
    if (m_trackCount > 0) {
        // Where the plan is heading: its key, and the keys that follow at once.
        RouteStep planned = s;
        int32_t left = fuel;
        for (int32_t k = key, n = 0; k >= 0 && n < 3; ++n) {
            applyKey(k, planned, left);
            k = table->plan(planned, left, hold).key;
        }
        // Once dodging, the way back must be clearly safe.
        const int32_t radius = m_dodging ? kDangerRadius : kThreatRadius;
        if (danger(planned, radius * radius) < radius * radius) {
            key = dodge(s, fuel, *table, plan);
            dodged = true;
        } else {
            m_dodging = false;
        }
    } else {
        m_dodging = false;
    }
    if (key < 0) {
        // Drifting, it decides again next tick, a tick's drift on: its tables' plans for there
        // are fetched while the tick runs.
        const RouteStep next{s.x + s.dx, s.y + s.dy, s.dx, s.dy};
        for (const auto &asked : m_tables) {
            __builtin_prefetch(asked->keptPlan(next));
            if (asked.get() == table)
                break;
        }
        // A dodge weighs every speed there, in this table and the tight one; a position's
        // costs may straddle two cache lines.
        if (dodged) {
            for (const GoalTable *weighed :
                 std::array<const GoalTable *, 2>{table, m_tables.back().get()}) {
                if (const uint32_t *costs = weighed->costsAt(next.x, next.y)) {
                    __builtin_prefetch(costs);
                    __builtin_prefetch(costs + GoalTable::kSpeeds - 1);
                }
            }
        }
        // The free runs ahead: of the next state, weighed for its danger, and of the screen
        // the next prediction starts from.
        __builtin_prefetch(m_level.driftAheadAt(next.x, next.y));
        __builtin_prefetch(m_level.driftAheadAt(m_seen.x + m_seen.dx, m_seen.y + m_seen.dy));
        return {};
    }
    m_unseen.push_back({key, aim});
    // The hand is busy until it believes the key pressed, and then its key rate holds it.
    m_nextDecision = tick + std::max({1, m_lead, m_pressGap});
    return {key, aim};
}

void Player::applyKey(int32_t key, RouteStep &s, int32_t &fuel) const
{
    const int32_t limit = m_level.speedLimit();
    if (std::abs(s.dx) > limit || std::abs(s.dy) > limit)
        return; // beyond the push table: the next screen will tell
    const int32_t speed = speedIndex(s.dx, s.dy, limit);
    for (size_t k = 0; k < kArrowKeys.size(); ++k) {
        if (kArrowKeys[k] != key)
            continue;
        const int32_t v = m_level.pushes().next(fuel == 1, speed, k);
        if (v >= 0 && fuel > 0) {
            const Speed to = speedAt(v, limit);
            s.dx = to.dx;
            s.dy = to.dy;
            --fuel;
        }
    }
}

// Where the vessel will be before tick `aim`: the screen seen after `seenAt` ticks, with the
// speed the screens show, and on top of it every press not yet shown, at the tick it was meant
// for (or at once, if that has passed). The fuel is the least the gauge may stand for.
bool Player::predict(int32_t seenAt, int32_t aim, RouteStep &s, int32_t &fuel) const
{
    s = m_seen;
    const int32_t percent = screen(seenAt).fuelPercent;
    // An empty-looking gauge may hide a few units: a key may still do something.
    fuel = std::max(leastBehindPercent(percent), std::min(mostBehindPercent(percent), 1));
    const LandingMap &landings = m_level.landings();
    for (int32_t t = seenAt; t < aim;) {
        int32_t next = aim; // the next tick a press is to land
        for (const Press &press : m_unseen) {
            const int32_t at = std::max(press.aim, seenAt);
            if (at == t)
                applyKey(press.key, s, fuel);
            else if (at > t && at < next)
                next = at;
        }
        // Between presses the vessel drifts: over free landings in one step, and standing
        // still it stays where it is.
        const int32_t span = next - t;
        if (s.dx == 0 && s.dy == 0) {
            if (landings.at(s.x, s.y) == BotlessFlight::Landing::Goal)
                return false;
            t = next;
            continue;
        }
        if (m_level.freeAhead(s) >= span) {
            s.x += s.dx * span;
            s.y += s.dy * span;
            t = next;
            continue;
        }
        for (; t < next; ++t) {
            const BotlessFlight::Landing landing = landings.at(s.x + s.dx, s.y + s.dy);
            if (landing == BotlessFlight::Landing::Goal)
                return false;
            s.x += s.dx;
            s.y += s.dy;
            if (landing != BotlessFlight::Landing::Free) {
                s.dx = 0;
                s.dy = 0;
            }
        }
    }
    return true;
}

void Player::trackBots(const Observation &o, int32_t seenAt)
{
    m_trackCount = 0;
    const Observation *before = seenAt > 0 ? &screen(seenAt - 1) : nullptr;
    for (int32_t i = 0; i < o.botCount; ++i) {
        const SeenBot &b = o.bots[size_t(i)];
        // Bots that cannot come near within the horizon are left out.
        const int32_t ox = b.x - o.x;
        const int32_t oy = b.y - o.y;
        if (ox * ox + oy * oy > m_reach * m_reach)
            continue;
        BotTrack track{b.x, b.y, b.x <= o.x ? 1 : -1, b.y <= o.y ? 1 : -1};
        if (before) {
            for (int32_t j = 0; j < before->botCount; ++j) {
                const SeenBot &p = before->bots[size_t(j)];
                const int32_t ddx = b.x - p.x;
                const int32_t ddy = b.y - p.y;
                // Both one pixel either way: each plus one is 0 or 2.
                if ((((ddx + 1) | (ddy + 1)) & ~2) == 0) {
                    track.dx = ddx;
                    track.dy = ddy;
                    break;
                }
            }
        }
        m_tracks[size_t(m_trackCount++)] = track;
    }
}

void Player::lookAhead(int32_t elapsed, const RouteStep &from)
{
    // The vessel keeps within this of `from` over the horizon, at any speed it may choose: a
    // bot whose box stays that far away on one axis is no danger to any way it weighs.
    const int32_t near = kHorizon * m_level.speedLimit() + kDangerRadius;
    int32_t kept = 0;
    for (int32_t i = 0; i < m_trackCount; ++i) {
        const BotTrack b = m_tracks[size_t(i)];
        BotAhead &a = m_ahead[size_t(kept)];
        a.x = b.x + b.dx * elapsed;
        a.y = b.y + b.dy * elapsed;
        const int32_t x1 = a.x + b.dx * kHorizon;
        const int32_t y1 = a.y + b.dy * kHorizon;
        a.lowX = std::min(a.x, x1);
        a.highX = std::max(a.x, x1);
        a.lowY = std::min(a.y, y1);
        a.highY = std::max(a.y, y1);
        a.turns = reachesABounce(a.lowX, a.highX, a.lowY, a.highY);
        a.stepped = false;
        if (a.turns) {
            // Its steps are followed only if the vessel comes near this box: the way folds
            // back from the edges, so it stays within the horizon of where it starts.
            const int32_t x0 = folded(a.x, kBotBounceLeft, kBotBounceRight).place;
            const int32_t y0 = folded(a.y, kBotBounceTop, kBotBounceBottom).place;
            a.lowX = std::max(kBotBounceLeft, x0 - kHorizon);
            a.highX = std::min(kBotBounceRight, x0 + kHorizon);
            a.lowY = std::max(kBotBounceTop, y0 - kHorizon);
            a.highY = std::min(kBotBounceBottom, y0 + kHorizon);
        }
        // Kept by moving on past it, without a branch: which bots are far changes often.
        const bool far = a.highX <= from.x - near || a.lowX >= from.x + near ||
                         a.highY <= from.y - near || a.lowY >= from.y + near;
        m_tracks[size_t(kept)] = b;
        kept += int32_t(!far);
    }
    m_trackCount = kept;
}

void Player::followFold(int32_t i) const
{
    const BotTrack &b = m_tracks[size_t(i)];
    BotAhead &a = m_ahead[size_t(i)];
    foldSteps(a.x, b.dx * kHorizonStep, kBotBounceLeft, kBotBounceRight, a.stepX);
    foldSteps(a.y, b.dy * kHorizonStep, kBotBounceTop, kBotBounceBottom, a.stepY);
    const auto [lowX, highX] = std::ranges::minmax(a.stepX);
    const auto [lowY, highY] = std::ranges::minmax(a.stepY);
    a.lowX = lowX;
    a.highX = highX;
    a.lowY = lowY;
    a.highY = highY;
    a.stepped = true;
}

int32_t Player::danger(const RouteStep &s, int32_t enough, int32_t walls) const
{
    const bool still = s.dx == 0 && s.dy == 0;
    if (still && m_level.haven(s.x, s.y))
        return kSafeRoom;
    if (walls < 0)
        walls = wallTicks(s);
    const int32_t moving = still ? 0 : std::min(walls - 1, kHorizon);
    double nearest = std::numeric_limits<double>::max();
    // A bot whose box over the horizon stays kDangerRadius from the vessel's on one axis
    // cannot come nearer.
    const int32_t lowX = std::min(s.x, s.x + s.dx * moving) - kDangerRadius;
    const int32_t highX = std::max(s.x, s.x + s.dx * moving) + kDangerRadius;
    const int32_t lowY = std::min(s.y, s.y + s.dy * moving) - kDangerRadius;
    const int32_t highY = std::max(s.y, s.y + s.dy * moving) + kDangerRadius;
    for (int32_t i = 0; i < m_trackCount; ++i) {
        const BotTrack &b = m_tracks[size_t(i)];
        const BotAhead &a = m_ahead[size_t(i)];
        if (a.highX <= lowX || a.lowX >= highX || a.highY <= lowY || a.lowY >= highY)
            continue;
        if (a.turns && !a.stepped) {
            followFold(i);
            if (a.highX <= lowX || a.lowX >= highX || a.highY <= lowY || a.lowY >= highY)
                continue;
        }
        if (a.turns) {
            // It turns at an edge on the way: follow it step by step, in whole pixels.
            int32_t nearestStep = std::numeric_limits<int32_t>::max();
            for (int32_t n = 0; n <= kHorizon / kHorizonStep; ++n) {
                const int32_t m = std::min(n * kHorizonStep, moving);
                const int32_t ox = a.stepX[size_t(n)] - (s.x + s.dx * m);
                const int32_t oy = a.stepY[size_t(n)] - (s.y + s.dy * m);
                nearestStep = std::min(nearestStep, ox * ox + oy * oy);
            }
            nearest = std::min(nearest, double(nearestStep));
            continue;
        }
        // Straight lines: while the vessel moves, then while it stands; each only if the bot
        // comes within the radius on both axes, with a pixel to spare for rounding.
        const int32_t px = a.x - s.x;
        const int32_t py = a.y - s.y;
        if (!apart(px, b.dx - s.dx, moving) && !apart(py, b.dy - s.dy, moving))
            nearest = std::min(nearest, closest(px, py, b.dx - s.dx, b.dy - s.dy, moving));
        const int32_t qx = px + (b.dx - s.dx) * moving;
        const int32_t qy = py + (b.dy - s.dy) * moving;
        if (!apart(qx, b.dx, kHorizon - moving) && !apart(qy, b.dy, kHorizon - moving))
            nearest = std::min(nearest, closest(qx, qy, b.dx, b.dy, kHorizon - moving));
        // The caller may only ask whether it comes below `enough`.
        if (nearest < enough)
            break;
    }
    return int32_t(std::min(nearest, double(kSafeRoom)));
}

// Whether an offset of `p` that changes by `v` a tick stays beyond kDangerRadius, on one side,
// for `length` ticks.
bool Player::apart(int32_t p, int32_t v, int32_t length)
{
    const int32_t q = p + v * std::max(length, 0);
    return std::min(p, q) > kDangerRadius || std::max(p, q) < -kDangerRadius;
}

double Player::closest(double px, double py, double vx, double vy, int32_t length)
{
    const double vv = vx * vx + vy * vy;
    double h = vv > 0 ? -(px * vx + py * vy) / vv : 0;
    h = std::clamp(h, 0.0, double(std::max(length, 0)));
    const double x = px + vx * h;
    const double y = py + vy * h;
    return x * x + y * y;
}

int32_t Player::wallTicks(const RouteStep &s) const
{
    if (s.dx == 0 && s.dy == 0)
        return kHorizon + 1;
    // The first landing that is not free: a wall, unless it is the goal.
    const PlayLevel::DriftAhead drift = m_level.driftAhead(s);
    const int32_t h = drift.free + 1;
    return h > kHorizon || drift.toGoal ? kHorizon + 1 : h;
}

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
            score.walls = wallTicks(v);
            score.wallOk = score.walls > wallRoom && tight.at(v) != GoalTable::kUnreachable;
        }
        return score;
    };
    auto roomOf = [&](const RouteStep &v) {
        Score &score = scoreOf(v);
        if (score.room == kUnknown)
            score.room = danger(v, 0, score.walls);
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
        const int32_t room = danger(v, bound, score.walls);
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
    if (!keepable || roomBelow(kept, kSafeRoom - kKeptRoom)) {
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
