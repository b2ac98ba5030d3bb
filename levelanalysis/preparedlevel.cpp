// SPDX-License-Identifier: GPL-3.0-or-later
#include "preparedlevel.h"

#include "model/collision.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

namespace talvo::levels {

std::vector<PreparedLevel::Room> PreparedLevel::ladder(const Profile &hand)
{
    const int32_t timingMargin = hand.timingMargin();
    std::vector<Room> rooms = {{7, timingMargin}, {3, timingMargin}, {0, timingMargin}};
    for (const int32_t less : {(timingMargin + 1) / 2, 0}) {
        if (less < rooms.back().timingMargin)
            rooms.push_back({0, less});
    }
    return rooms;
}

PreparedLevel::PreparedLevel(const TileMap &map, const CampaignRecord &record,
                             const std::vector<const Profile *> &hands, const Cancellation *cancel,
                             int32_t threads)
    : m_map(map), m_record(record), m_flight(map, record.level, record.fuelGrade),
      m_space(kPlayerSpeedLimit), m_pushes(m_flight, m_space), m_tickEnds(m_flight),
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
        HandTables *hand;
        Room room;
        size_t slot;
    };
    std::vector<Job> jobs;
    // Hands alike in hold and error share their tables; the jobs keep pointers into m_hands.
    m_hands.reserve(wanted.size());
    for (const Profile *p : wanted) {
        if (std::any_of(m_hands.begin(), m_hands.end(),
                        [&](const HandTables &h) { return h.fits(*p); }))
            continue;
        // Refused before any search starts, with the hand's name.
        if (const std::string why = GoalTable::unfitHand(p->holdTicks(), p->timingMargin());
            !why.empty())
            throw std::invalid_argument(p->name + ": " + why);
        HandTables &hand = m_hands.emplace_back(HandTables{p->holdTicks(), p->timingMargin(), {}});
        const std::vector<Room> rooms = ladder(*p);
        hand.tables.resize(rooms.size());
        for (size_t i = 0; i < rooms.size(); ++i)
            jobs.push_back({&hand, rooms[i], i});
    }
    // The searches are independent: they share the cores, the dearest first (more room for the
    // error is more work), so that neither core is left with a long one at the end.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job &a, const Job &b) {
        return a.room.timingMargin > b.room.timingMargin ||
               (a.room.timingMargin == b.room.timingMargin && a.room.margin < b.room.margin);
    });
    forEachOnThreads(jobs.size(), threads, cancel, [&](size_t i) {
        const Job &job = jobs[i];
        TickEndMap inflated = m_tickEnds;
        inflated.inflate(job.room.margin);
        job.hand->tables[job.slot] = std::make_unique<GoalTable>(
            m_space, std::move(inflated), m_pushes, job.hand->hold, job.room.timingMargin, cancel);
    });
    for (const HandTables &hand : m_hands) {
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

void PreparedLevel::measureDriftsAhead()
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
                    const BotlessFlight::TickEnd landing = m_tickEnds.at(after.x, after.y);
                    if (landing != BotlessFlight::TickEnd::Free) {
                        kept = landing == BotlessFlight::TickEnd::Goal ? kToGoalBit : 0;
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

const std::vector<std::unique_ptr<GoalTable>> &PreparedLevel::tables(const Profile &hand) const
{
    for (const HandTables &h : m_hands) {
        if (h.fits(hand))
            return h.tables;
    }
    throw std::logic_error("no tables for the hand of " + hand.name);
}

PreparedLevel::DriftAhead PreparedLevel::driftAheadWalked(const RouteStep &s) const
{
    DriftAhead drift;
    if (s.dx == 0 && s.dy == 0)
        return drift;
    const auto landingAfter = [&](int32_t n) {
        return m_tickEnds.at(s.x + s.dx * n, s.y + s.dy * n);
    };
    while (drift.free < kLongestRun && landingAfter(drift.free + 1) == BotlessFlight::TickEnd::Free)
        ++drift.free;
    // As kept for the space: a run of exactly kLongestRun still says what ends it.
    drift.toGoal = landingAfter(drift.free + 1) == BotlessFlight::TickEnd::Goal;
    return drift;
}

} // namespace talvo::levels
