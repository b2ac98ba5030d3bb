// SPDX-License-Identifier: GPL-3.0-or-later
#include "playtest.h"

#include "levelcheck.h"
#include "model/bots.h"
#include "model/collision.h"
#include "model/flight.h"
#include "model/game.h"
#include "model/levelparams.h"
#include "model/replay.h"
#include "model/thrust.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <sstream>
#include <thread>

namespace talvo::levels {

// ---- Profiles and records ----

int32_t Profile::pressGap() const
{
    if (pressesPerSecond <= 0)
        return 0;
    return int32_t(std::ceil(1000.0 / (pressesPerSecond * kTickMs) - 1e-9));
}

int32_t Profile::lead() const
{
    return int32_t(std::ceil(2 * timingSd));
}

int32_t Profile::holdTicks() const
{
    return std::max(1, pressGap()) + lead() + (lead() > 0 ? 2 : 0);
}

std::string Profile::describe() const
{
    std::ostringstream text;
    text << name << ": reaction " << reaction << " ticks (" << reaction * kTickMs
         << " ms), timing error sd " << timingSd << " ticks, ";
    if (pressesPerSecond > 0)
        text << "at most " << pressesPerSecond << " presses/s";
    else
        text << "no key-rate limit";
    text << (seesAll ? ", sees every bot" : ", sees what the sensor shows");
    return text.str();
}

const std::vector<Profile> &playerProfiles()
{
    static const std::vector<Profile> profiles = {
        {"novice", 10, 3.0, 4.0, false},
        {"casual", 8, 2.0, 6.0, false},
        {"expert", 6, 1.0, 8.0, false},
        {"oracle", 0, 0.0, 0.0, true},
    };
    return profiles;
}

const Profile *findProfile(std::string_view name)
{
    for (const Profile &profile : playerProfiles()) {
        if (profile.name == name)
            return &profile;
    }
    return nullptr;
}

CampaignRecord startingRecord(int32_t level)
{
    CampaignRecord record;
    record.level = level;
    record.noUpgradeDue = false;
    return record;
}

std::array<CampaignRecord, kLevelCount> campaignRecords()
{
    std::array<CampaignRecord, kLevelCount> records;
    CampaignRecord record; // as the program starts
    campaignContinue(record, upgradeOptions(record).checked);
    for (int32_t level = 0; level < kLevelCount; ++level) {
        records[size_t(level)] = record;
        if (level == kLastLevel)
            break;
        // A win, as the game concludes one, then Continue with the preselected upgrade.
        concludeLevel(record, Outcome::Won);
        campaignContinue(record, upgradeOptions(record).checked);
    }
    return records;
}

// ---- The goal table ----

GoalTable::GoalTable(const StateSpace &space, LandingMap landings, const PushTable &pushTable,
                     int32_t holdTicks, int32_t slack, const Cancellation *cancel)
    : m_space(space), m_landings(std::move(landings)), m_pushes(pushTable),
      m_hold(std::max(1, holdTicks)), m_slack(std::max(0, slack)),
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
    const int32_t shifts[3] = {0, -m_slack, m_slack};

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
                    // A still vessel is where it is whenever the press lands.
                    const size_t places = (ux != 0 || uy != 0) && m_slack > 0 ? 3 : 1;
                    // Each press aim that could have landed here: the push counts when every
                    // place it may land has a way on; this state may be the last of them.
                    for (size_t aimed = 0; aimed < places; ++aimed) {
                        const int32_t e = shifts[aimed];
                        const int32_t ax = pushed.x - ux * e;
                        const int32_t ay = pushed.y - uy * e;
                        const RouteStep aim{ax, ay, ux, uy};
                        if (!space.contains(aim) || m_cost[space.index(aim)] != kUnreachable)
                            continue;
                        uint32_t worst = 0;
                        for (size_t landed = 0; landed < places; ++landed) {
                            const int32_t f = shifts[landed];
                            if (!pressLandsFree({ax, ay, ux, uy}, f)) {
                                worst = kUnreachable;
                                break;
                            }
                            const uint32_t c = pushedHere(ax + ux * f, ay + uy * f, s.dx, s.dy);
                            if (c == kUnreachable) {
                                worst = kUnreachable;
                                break;
                            }
                            worst = std::max(worst, c);
                        }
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
    // A still vessel is where it is whenever the press lands.
    const size_t places = (s.dx != 0 || s.dy != 0) && m_slack > 0 ? 3 : 1;
    const int32_t shifts[3] = {0, -m_slack, m_slack};
    uint32_t worst = 0;
    for (size_t i = 0; i < places; ++i) {
        const int32_t e = shifts[i];
        if (!pressLandsFree(s, e))
            return kUnreachable;
        const uint32_t c = afterHolding({s.x + s.dx * e, s.y + s.dy * e, dx, dy}, holdTicks);
        if (c == kUnreachable)
            return c;
        worst = std::max(worst, c);
    }
    return worst;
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

// ---- What the player sees ----

Observation observe(const Flight &flight, bool seesAll)
{
    Observation o;
    o.x = flight.vessel.x;
    o.y = flight.vessel.y;
    o.dx = flight.vessel.dx;
    o.dy = flight.vessel.dy;
    o.fuel = flight.fuel;
    o.shield = flight.shield;
    const int32_t last = lastLiveBot(flight);
    for (int32_t k = 0; k <= last; ++k) {
        if (seesAll || flight.sensing[size_t(k)] != Sensing::Hidden) {
            const Bot &bot = flight.bots[size_t(k)];
            o.bots[size_t(o.botCount++)] = {bot.x, bot.y};
        }
    }
    return o;
}

Observation observeStart(const Flight &flight)
{
    return observe(flight, true);
}

const char *endingName(Ending ending)
{
    switch (ending) {
    case Ending::Won:
        return "won";
    case Ending::Bots:
        return "bots";
    case Ending::Walls:
        return "walls";
    case Ending::Stranded:
        return "stranded";
    case Ending::Timeout:
        return "timeout";
    }
    return "?";
}

// ---- The hand ----

Motor::Motor(const Profile &profile, uint64_t seed)
    : m_sd(profile.timingSd), m_gap(profile.pressGap()), m_random(seed)
{}

double Motor::gaussian()
{
    // Box-Muller on two uniforms in (0, 1].
    const double u1 = (double(m_random.next()) + 1.0) / 4294967296.0;
    const double u2 = double(m_random.next()) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

int32_t Motor::land(int32_t intendedTick, int32_t now)
{
    int32_t tick = intendedTick;
    if (m_sd > 0)
        tick += int32_t(std::lround(gaussian() * m_sd));
    tick = std::max({tick, now, m_last + std::max(m_gap, 0)});
    m_last = tick;
    return tick;
}

// ---- The player ----

namespace {

// A bot expected closer than this makes the player dodge (contact is below 23 pixels), and a
// way out keeps it at least kDangerRadius away where it can.
constexpr int32_t kThreatRadius = 27;
constexpr int32_t kDangerRadius = 34;
constexpr int32_t kHorizon = 44;
constexpr int32_t kHorizonStep = 2;
// Fuel kept back for the route when dodging: a few pushes and half the route again, since
// every dodge costs a way back too.
constexpr int32_t kFuelReserve = 4;

struct BotTrack
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t dx = 0;
    int32_t dy = 0;
};

// A bot's place `ticks` ticks on, as the player expects it: straight on and back from the
// playfield's edges.
int32_t fold(int32_t v, int32_t low, int32_t high)
{
    const int32_t span = high - low;
    int32_t p = (v - low) % (2 * span);
    if (p < 0)
        p += 2 * span;
    return low + (p <= span ? p : 2 * span - p);
}

class Player
{
public:
    Player(const PlayLevel &level, const Profile &profile, uint64_t seed)
        : m_level(level), m_profile(profile), m_motor(profile, seed),
          m_history(size_t(profile.reaction + 2)),
          // A bot closes in by at most its diagonal step plus the vessel's.
          m_reach(kDangerRadius +
                  (profile.reaction + profile.lead() + kHorizon) * (3 + 3 * level.speedLimit()) / 2)
    {}

    void see(int32_t tick, const Observation &o) { m_history[slot(tick)] = o; }

    // The key that lands before tick `tick`, if any.
    int32_t keyAt(int32_t tick)
    {
        if (m_pending && m_pendingLanding == tick) {
            m_pending = false;
            // The hand knows when it pressed: from now on the press counts at this tick.
            // Presses the oldest screen still in mind already shows are forgotten.
            const int32_t oldest = tick - m_profile.reaction - 1;
            m_sent.erase(std::remove_if(m_sent.begin(), m_sent.end(),
                                        [&](const KeyPress &p) { return p.tick < oldest; }),
                         m_sent.end());
            m_sent.push_back({tick, m_pendingKey});
            return m_pendingKey;
        }
        return -1;
    }
    int32_t pendingIntended() const { return m_pendingIntended; }

    void decide(int32_t tick)
    {
        const int32_t seenAt = tick - m_profile.reaction;
        if (m_pending || seenAt < 0)
            return;
        const Observation &o = m_history[slot(seenAt)];
        const int32_t aim = tick + m_profile.lead();
        int32_t fuel = 0;
        RouteStep s;
        if (!predict(o, seenAt, aim, s, fuel) || fuel <= 0)
            return;

        const int32_t hold = m_profile.holdTicks();
        const GoalTable *table = nullptr;
        GoalTable::Plan plan;
        for (const auto &candidate : m_level.tables(m_profile)) {
            plan = candidate->plan(s, fuel, hold);
            if (plan.cost != GoalTable::kUnreachable) {
                table = candidate.get();
                break;
            }
        }
        if (!table) {
            // Nothing one key at a time will do, say stuck in a corner: keys as fast as they go.
            table = &m_level.tight(m_profile);
            plan = table->plan(s, fuel, 0);
        }
        int32_t key = plan.key;

        trackBots(o, seenAt);
        if (m_trackCount > 0) {
            const int32_t elapsed = aim - seenAt;
            // Where the plan is heading: its key, and the keys that follow at once.
            RouteStep planned = s;
            int32_t left = fuel;
            for (int32_t k = key, n = 0; k >= 0 && n < 3; ++n) {
                applyKey(k, planned, left);
                k = table->plan(planned, left, hold).key;
            }
            // Once dodging, the way back must be clearly safe.
            const int32_t radius = m_dodging ? kDangerRadius : kThreatRadius;
            if (danger(planned, elapsed, radius * radius) < radius * radius)
                key = dodge(s, fuel, elapsed, *table, plan);
            else
                m_dodging = false;
        } else {
            m_dodging = false;
        }
        if (key < 0)
            return;
        m_pending = true;
        m_pendingKey = key;
        m_pendingIntended = aim;
        m_pendingLanding = m_motor.land(aim, tick);
    }

private:
    size_t slot(int32_t tick) const { return size_t(tick) % m_history.size(); }

    void applyKey(int32_t key, RouteStep &s, int32_t &fuel) const
    {
        const int32_t limit = m_level.speedLimit();
        const int32_t speed = PushTable::speedIndex(s.dx, s.dy, limit);
        for (size_t k = 0; k < kArrowKeys.size(); ++k) {
            if (kArrowKeys[k] != key)
                continue;
            const int32_t v = m_level.pushes().next(fuel == 1, speed, k);
            if (v >= 0 && fuel > 0) {
                s.dx = v % (2 * limit + 1) - limit;
                s.dy = v / (2 * limit + 1) - limit;
                --fuel;
            }
        }
    }

    // Where the vessel will be before tick `aim`, from what the screen showed before tick
    // `seenAt` and the presses the player has made since (and the one it is about to make, at
    // the tick it means it for).
    bool predict(const Observation &o, int32_t seenAt, int32_t aim, RouteStep &s,
                 int32_t &fuel) const
    {
        s = {o.x, o.y, o.dx, o.dy};
        fuel = o.fuel;
        const LandingMap &landings = m_level.landings();
        for (int32_t t = seenAt; t < aim; ++t) {
            for (const KeyPress &press : m_sent) {
                if (press.tick == t)
                    applyKey(press.keyCode, s, fuel);
            }
            if (m_pending && std::max(m_pendingIntended, seenAt) == t)
                applyKey(m_pendingKey, s, fuel);
            const BotlessFlight::Landing landing = landings.at(s.x + s.dx, s.y + s.dy);
            if (landing == BotlessFlight::Landing::Goal)
                return false;
            if (landing == BotlessFlight::Landing::Free) {
                s.x += s.dx;
                s.y += s.dy;
            } else {
                s.dx = 0;
                s.dy = 0;
            }
        }
        return true;
    }

    // The bots of the screen seen before tick `seenAt`, each with the diagonal step that
    // matches the screen before it (unknown ones are taken to head for the vessel).
    void trackBots(const Observation &o, int32_t seenAt)
    {
        m_trackCount = 0;
        const Observation *before = seenAt > 0 ? &m_history[slot(seenAt - 1)] : nullptr;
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
                    if ((ddx == 1 || ddx == -1) && (ddy == 1 || ddy == -1)) {
                        track.dx = ddx;
                        track.dy = ddy;
                        break;
                    }
                }
            }
            m_tracks[size_t(m_trackCount++)] = track;
        }
    }

    // The smallest squared distance between the vessel, flying straight on from `s` until a
    // wall stops it, and any tracked bot over the horizon; holding still on a haven is safe.
    // `elapsed`: ticks from the screen the bots were seen on to `s`.
    int32_t danger(const RouteStep &s, int32_t elapsed, int32_t enough = 0,
                   int32_t walls = -1) const
    {
        const bool still = s.dx == 0 && s.dy == 0;
        if (still && m_level.haven(s.x, s.y))
            return std::numeric_limits<int32_t>::max();
        if (walls < 0)
            walls = wallTicks(s);
        const int32_t moving = still ? 0 : std::min(walls - 1, kHorizon);
        const double stopX = s.x + double(s.dx) * moving;
        const double stopY = s.y + double(s.dy) * moving;
        double nearest = std::numeric_limits<double>::max();
        for (int32_t i = 0; i < m_trackCount; ++i) {
            const BotTrack &b = m_tracks[size_t(i)];
            const int32_t x0 = b.x + b.dx * elapsed;
            const int32_t y0 = b.y + b.dy * elapsed;
            const int32_t x1 = x0 + b.dx * kHorizon;
            const int32_t y1 = y0 + b.dy * kHorizon;
            if (std::min(x0, x1) <= 0 || std::max(x0, x1) >= kFieldWidth ||
                std::min(y0, y1) <= 20 || std::max(y0, y1) >= kFieldHeight) {
                // It turns at an edge on the way: follow it tick by tick.
                for (int32_t h = 0; h <= kHorizon; h += kHorizonStep) {
                    const int32_t m = std::min(h, moving);
                    const int32_t ox =
                        fold(b.x + b.dx * (elapsed + h), 0, kFieldWidth) - (s.x + s.dx * m);
                    const int32_t oy =
                        fold(b.y + b.dy * (elapsed + h), 20, kFieldHeight) - (s.y + s.dy * m);
                    nearest = std::min(nearest, double(ox * ox + oy * oy));
                }
                continue;
            }
            // Straight lines: while the vessel moves, then while it stands.
            nearest =
                std::min(nearest, closest(x0 - s.x, y0 - s.y, b.dx - s.dx, b.dy - s.dy, moving));
            nearest =
                std::min(nearest, closest(x0 + b.dx * moving - stopX, y0 + b.dy * moving - stopY,
                                          b.dx, b.dy, kHorizon - moving));
            // The caller may only ask whether it comes below `enough`.
            if (nearest < enough)
                break;
        }
        return int32_t(std::min(nearest, double(std::numeric_limits<int32_t>::max())));
    }

    // The smallest squared length of (px, py) + h (vx, vy) for h in 0..length.
    static double closest(double px, double py, double vx, double vy, int32_t length)
    {
        const double vv = vx * vx + vy * vy;
        double h = vv > 0 ? -(px * vx + py * vy) / vv : 0;
        h = std::clamp(h, 0.0, double(std::max(length, 0)));
        const double x = px + vx * h;
        const double y = py + vy * h;
        return x * x + y * y;
    }

    // Ticks until the vessel flying straight on from `s` touches a wall (a large number if it
    // does not within the horizon).
    int32_t wallTicks(const RouteStep &s) const
    {
        if (s.dx == 0 && s.dy == 0)
            return kHorizon + 1;
        const LandingMap &landings = m_level.landings();
        for (int32_t h = 1; h <= kHorizon; ++h) {
            const BotlessFlight::Landing l = landings.at(s.x + s.dx * h, s.y + s.dy * h);
            if (l == BotlessFlight::Landing::Goal)
                return kHorizon + 1;
            if (l != BotlessFlight::Landing::Free)
                return h;
        }
        return kHorizon + 1;
    }

    // A bot is coming: the speed that keeps furthest from the bots (stopping, turning away or
    // holding still on a haven), and of the safe ones the cheapest to the goal. Returns the
    // first key towards it.
    int32_t dodge(const RouteStep &s, int32_t fuel, int32_t elapsed, const GoalTable &table,
                  const GoalTable::Plan &plan)
    {
        const GoalTable &tight = m_level.tight(m_profile);
        const int32_t limit = m_level.speedLimit();
        const int32_t routePushes =
            plan.cost == GoalTable::kUnreachable ? 0 : int32_t(plan.cost / GoalTable::kPush);
        const int32_t keep = routePushes + routePushes / 2 + kFuelReserve;
        const int32_t wallRoom = m_profile.reaction + m_profile.pressGap() + 6;
        const int32_t safe = kDangerRadius * kDangerRadius;
        struct Score
        {
            bool wallOk = false;
            int32_t room = 0;
            uint32_t cost = GoalTable::kUnreachable;
            int32_t pushes = 0;
        };
        auto better = [](const Score &a, const Score &b) {
            if (a.wallOk != b.wallOk)
                return a.wallOk;
            if (a.room != b.room)
                return a.room > b.room;
            if (a.cost != b.cost)
                return a.cost < b.cost;
            return a.pushes < b.pushes;
        };
        auto scoreOf = [&](const RouteStep &v) {
            Score score;
            score.pushes = std::abs(v.dx - s.dx) + std::abs(v.dy - s.dy);
            const int32_t walls = wallTicks(v);
            score.wallOk = walls > wallRoom && tight.at(v) != GoalTable::kUnreachable;
            score.room = std::min(danger(v, elapsed, 0, walls), safe);
            const uint32_t c = table.at(v);
            score.cost =
                c == GoalTable::kUnreachable ? c : c + uint32_t(score.pushes) * GoalTable::kPush;
            return score;
        };
        Score best;
        RouteStep bestSpeed = s;
        bool found = false;
        for (int32_t dy = -limit; dy <= limit; ++dy) {
            for (int32_t dx = -limit; dx <= limit; ++dx) {
                const int32_t pushes = std::abs(dx - s.dx) + std::abs(dy - s.dy);
                if (pushes > 0 && fuel - pushes < keep)
                    continue;
                const RouteStep v{s.x, s.y, dx, dy};
                const Score score = scoreOf(v);
                if (!found || better(score, best)) {
                    best = score;
                    bestSpeed = v;
                    found = true;
                }
            }
        }
        // No safe way out within the fuel: better the route than a wall.
        if (!found || !best.wallOk)
            return plan.key;
        // Keep to the way out chosen before while it is about as good: changing one's mind
        // every tick gets nowhere.
        if (m_dodging) {
            const RouteStep kept{s.x, s.y, m_target.dx, m_target.dy};
            const int32_t pushes = std::abs(kept.dx - s.dx) + std::abs(kept.dy - s.dy);
            if (pushes == 0 || fuel - pushes >= keep) {
                const Score score = scoreOf(kept);
                if (score.wallOk == best.wallOk && score.room + 150 >= best.room)
                    bestSpeed = kept;
            }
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
            return tight.afterHolding(pressed, m_profile.holdTicks()) != GoalTable::kUnreachable;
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
        const Score sx = scoreOf(viaX);
        const Score sy = scoreOf(viaY);
        const bool xFirst = sx.wallOk != sy.wallOk ? sx.wallOk : sx.room >= sy.room;
        return xFirst ? firstSurvivable({xKey, yKey}) : firstSurvivable({yKey, xKey});
    }

    const PlayLevel &m_level;
    const Profile &m_profile;
    Motor m_motor;
    std::vector<Observation> m_history;
    std::vector<KeyPress> m_sent; // the presses made, at the ticks they landed
    std::array<BotTrack, kBotSlots> m_tracks{};
    int32_t m_trackCount = 0;
    int32_t m_reach = 0;
    bool m_dodging = false;
    RouteStep m_target;
    bool m_pending = false;
    int32_t m_pendingKey = -1;
    int32_t m_pendingIntended = 0;
    int32_t m_pendingLanding = 0;
};

uint64_t mix(uint64_t x)
{
    // splitmix64's finaliser.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

} // namespace

FlightResult flyPlayer(const PlayLevel &level, const Profile &profile, Game &game,
                       uint64_t motorSeed, const FlightHooks &hooks)
{
    const Flight &flight = game.flight();
    Player player(level, profile, motorSeed);
    auto look = [&](const Flight &g) {
        return hooks.observe ? hooks.observe(g, profile.seesAll) : observe(g, profile.seesAll);
    };
    player.see(0, profile.seesAll ? look(flight) : observeStart(flight));

    FlightResult result;
    int32_t still = 0;
    for (int32_t tick = 0; tick < kFlightTickLimit; ++tick) {
        player.decide(tick);
        const int32_t intended = player.pendingIntended();
        if (const int32_t key = player.keyAt(tick); key >= 0) {
            if (const auto direction = recordedDirection(key))
                game.push(*direction);
            if (hooks.presses)
                hooks.presses->push_back({tick, key});
            if (hooks.intended)
                hooks.intended->push_back(intended);
        }
        const TickResult step = game.tick();
        result.ticks = tick + 1;
        result.x = flight.vessel.x;
        result.y = flight.vessel.y;
        result.shield = flight.shield;
        result.fuel = flight.fuel;
        if (step.outcome == Outcome::Won || step.outcome == Outcome::Completed) {
            result.ending = Ending::Won;
            return result;
        }
        if (step.outcome == Outcome::Lost) {
            // A wall drains for every live bot at once; anything else was the bots.
            result.ending = classifyPosition(flight.map, flight.vessel.x, flight.vessel.y) ==
                                    FlightStatus::Contact
                                ? Ending::Walls
                                : Ending::Bots;
            return result;
        }
        still = flight.fuel <= 0 && flight.vessel.dx == 0 && flight.vessel.dy == 0 ? still + 1 : 0;
        if (still >= kStrandedTicks) {
            result.ending = Ending::Stranded;
            return result;
        }
        player.see(tick + 1, look(flight));
    }
    result.ending = Ending::Timeout;
    return result;
}

uint64_t botSeed(uint64_t seed, int32_t level, int32_t index)
{
    return mix(mix(seed) ^ (uint64_t(level) << 32 | uint32_t(index)));
}

uint64_t motorSeed(uint64_t seed, const Profile &profile, int32_t level, int32_t index)
{
    uint64_t salt = 0;
    for (const char c : profile.name)
        salt = salt * 131 + uint8_t(c);
    return mix(botSeed(seed, level, index) ^ mix(salt));
}

FlightResult playFlight(const PlayLevel &level, const Profile &profile, uint64_t seed,
                        int32_t index, const FlightHooks &hooks)
{
    Game game(level.record());
    game.startLevelOnMap(level.map(), botSeed(seed, level.level(), index));
    return flyPlayer(level, profile, game, motorSeed(seed, profile, level.level(), index), hooks);
}

// ---- Statistics ----

Interval wilsonInterval(int64_t wins, int64_t n)
{
    if (n <= 0)
        return {0, 1};
    const double z = 1.959963984540054;
    const double p = double(wins) / double(n);
    const double z2n = z * z / double(n);
    const double centre = (p + z2n / 2) / (1 + z2n);
    const double half =
        z / (1 + z2n) * std::sqrt(p * (1 - p) / double(n) + z * z / (4.0 * double(n) * double(n)));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double ProfileStats::expectedAttempts() const
{
    double sum = 0;
    for (const LevelStats &level : levels)
        sum += level.wins() > 0 ? double(level.flights) / level.wins()
                                : std::numeric_limits<double>::infinity();
    return sum;
}

namespace {

double median(std::vector<int32_t> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

LevelStats summarise(const PlayLevel &level, const std::vector<FlightResult> &flights)
{
    LevelStats stats;
    stats.level = level.level();
    stats.record = level.record();
    stats.flights = int32_t(flights.size());
    std::vector<int32_t> shield;
    std::vector<int32_t> fuel;
    std::vector<int32_t> ticks;
    for (const FlightResult &f : flights) {
        ++stats.endings[size_t(f.ending)];
        if (f.ending == Ending::Won) {
            shield.push_back(f.shield);
            fuel.push_back(f.fuel);
            ticks.push_back(f.ticks);
        } else {
            stats.losses.push_back({int16_t(f.x), int16_t(f.y), f.ending});
        }
    }
    stats.medianShield = median(shield);
    stats.medianFuel = median(fuel);
    stats.medianSeconds = median(ticks) * kTickMs / 1000.0;
    return stats;
}

} // namespace

PlaytestResult runPlaytest(const std::vector<TileMap> &maps, const PlaytestOptions &options)
{
    PlaytestResult result;
    for (const int32_t levelNumber : options.levels) {
        const LevelReport structure = checkStructure(maps[size_t(levelNumber)], levelNumber);
        result.refused.insert(result.refused.end(), structure.failures.begin(),
                              structure.failures.end());
    }
    if (!result.refused.empty())
        return result;
    for (const Profile *profile : options.profiles)
        result.profiles.push_back({profile, {}});
    const auto records = campaignRecords();
    const int32_t threads = std::max(1, options.threads);
    constexpr int32_t kChunk = 8;

    for (const int32_t levelNumber : options.levels) {
        const CampaignRecord record =
            options.campaign ? records[size_t(levelNumber)] : startingRecord(levelNumber);
        const PlayLevel level(maps[size_t(levelNumber)], record, options.profiles, options.cancel);
        if (level.cancelled()) {
            result.cancelled = true;
            return result;
        }
        result.tableSeconds.push_back(level.buildSeconds());

        const size_t profiles = options.profiles.size();
        const auto flights = size_t(options.flights);
        std::vector<FlightResult> outcomes(profiles * flights);
        // Progress counts per profile; the report is made under the lock so that the callback
        // sees one call at a time and counts that only go up.
        std::vector<PlaytestProgress> progress(profiles);
        for (size_t p = 0; p < profiles; ++p)
            progress[p] = {options.profiles[p], levelNumber, 0, 0, options.flights};
        std::mutex reporting;
        const size_t chunks = (outcomes.size() + kChunk - 1) / kChunk;
        std::atomic<size_t> nextChunk{0};
        auto work = [&] {
            for (size_t c = nextChunk++; c < chunks && !cancelRequested(options.cancel);
                 c = nextChunk++) {
                const size_t end = std::min(outcomes.size(), (c + 1) * kChunk);
                for (size_t i = c * kChunk; i < end && !cancelRequested(options.cancel); ++i) {
                    const size_t p = i / flights;
                    outcomes[i] =
                        playFlight(level, *options.profiles[p], options.seed, int32_t(i % flights));
                    if (options.onFlight) {
                        const std::lock_guard lock(reporting);
                        ++progress[p].flights;
                        progress[p].wins += outcomes[i].ending == Ending::Won;
                        options.onFlight(progress[p]);
                    }
                }
            }
        };
        std::vector<std::thread> workers;
        for (int32_t t = 1; t < threads; ++t)
            workers.emplace_back(work);
        work();
        for (std::thread &w : workers)
            w.join();
        if (cancelRequested(options.cancel)) {
            result.cancelled = true;
            return result;
        }

        for (size_t p = 0; p < profiles; ++p) {
            const std::vector<FlightResult> mine(outcomes.begin() + ptrdiff_t(p * flights),
                                                 outcomes.begin() + ptrdiff_t((p + 1) * flights));
            result.profiles[p].levels.push_back(summarise(level, mine));
        }
    }
    return result;
}

} // namespace talvo::levels
