// SPDX-License-Identifier: GPL-3.0-or-later
#include "botforecast.h"

#include "model/bots.h"

#include <algorithm>
#include <limits>
#include <span>

namespace talvo::levels {

namespace {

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
    // A tracked bot starts at most a reaction's run outside the edges, so one period added
    // mostly brings its phase in; the remainder, a division, is for the rest.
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

// Whether a move of (ddx, ddy) between two screens is a bot's step: one pixel either way on
// both axes. Each plus one is then 0 or 2, so neither has a bit set but bit 1, and the four
// diagonals are told from every other move in one test with one branch: a bot is matched
// against every bot of the screen before, and most pairs are no step.
constexpr bool isDiagonalStep(int32_t ddx, int32_t ddy)
{
    return (((ddx + 1) | (ddy + 1)) & ~2) == 0;
}
static_assert(isDiagonalStep(1, 1) && isDiagonalStep(-1, 1) && isDiagonalStep(1, -1) &&
              isDiagonalStep(-1, -1));
static_assert(!isDiagonalStep(0, 0) && !isDiagonalStep(1, 0) && !isDiagonalStep(0, -1) &&
              !isDiagonalStep(3, 1) && !isDiagonalStep(1, -3) && !isDiagonalStep(-2, -1));

// Whether a bot's box over the horizon reaches a bound the model turns bots back at.
bool reachesABounce(int32_t lowX, int32_t highX, int32_t lowY, int32_t highY)
{
    return lowX <= kBotBounceLeft || highX >= kBotBounceRight || lowY <= kBotBounceTop ||
           highY >= kBotBounceBottom;
}

} // namespace

BotForecast::BotForecast(const PreparedLevel &level, const Profile &profile)
    : m_level(level),
      // A bot closes in by at most its diagonal step plus the vessel's.
      m_reach(kDangerRadius + (profile.reaction + profile.timingMargin() + kHorizon) *
                                  (3 + 3 * level.speedLimit()) / 2)
{}

void BotForecast::track(const Observation &o, const Observation *before)
{
    m_trackCount = 0;
    for (int32_t i = 0; i < o.botCount; ++i) {
        const SeenBot &b = o.bots[size_t(i)];
        // Bots that cannot come near within the horizon are left out. Each goes on the way it
        // stepped since the screen before; one with no step there is taken to come at the
        // vessel.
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
                if (isDiagonalStep(ddx, ddy)) {
                    track.dx = ddx;
                    track.dy = ddy;
                    break;
                }
            }
        }
        m_tracks[size_t(m_trackCount++)] = track;
    }
}

void BotForecast::lookAhead(int32_t elapsed, const RouteStep &from)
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
        // Every bot is written to slot `kept`, and `kept` moves on past a near one only, so a
        // far bot's slot is taken by the next. Which bots are far changes from one decision to
        // the next: a branch on it would often be mispredicted, and costs more than the write.
        const bool far = a.highX <= from.x - near || a.lowX >= from.x + near ||
                         a.highY <= from.y - near || a.lowY >= from.y + near;
        m_tracks[size_t(kept)] = b;
        kept += int32_t(!far);
    }
    m_trackCount = kept;
}

void BotForecast::followFold(int32_t i) const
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

int32_t BotForecast::danger(const RouteStep &s, int32_t enough, int32_t walls) const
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

bool BotForecast::apart(int32_t p, int32_t v, int32_t length)
{
    const int32_t q = p + v * std::max(length, 0);
    return std::min(p, q) > kDangerRadius || std::max(p, q) < -kDangerRadius;
}

double BotForecast::closest(double px, double py, double vx, double vy, int32_t length)
{
    const double vv = vx * vx + vy * vy;
    double h = vv > 0 ? -(px * vx + py * vy) / vv : 0;
    h = std::clamp(h, 0.0, double(std::max(length, 0)));
    const double x = px + vx * h;
    const double y = py + vy * h;
    return x * x + y * y;
}

int32_t BotForecast::wallTicks(const RouteStep &s) const
{
    if (s.dx == 0 && s.dy == 0)
        return kHorizon + 1;
    // The first landing that is not free: a wall, unless it is the goal.
    const PreparedLevel::DriftAhead drift = m_level.driftAhead(s);
    const int32_t h = drift.free + 1;
    return h > kHorizon || drift.toGoal ? kHorizon + 1 : h;
}

} // namespace talvo::levels
