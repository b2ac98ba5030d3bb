// SPDX-License-Identifier: GPL-3.0-or-later
// Jobs shared out over threads: each done once, on as many threads as asked, and a job's
// exception thrown to the caller once every thread has ended, never ending the program.
#include "levelanalysis/workers.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace talvo::levels {
namespace {

using namespace std::chrono_literals;

TEST(Workers, OneThreadDoesEveryJobHereInOrder)
{
    std::vector<size_t> order;
    std::vector<std::thread::id> where;
    forEachOnThreads(5, 1, nullptr, [&](size_t i) {
        order.push_back(i);
        where.push_back(std::this_thread::get_id());
    });
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(where, std::vector<std::thread::id>(5, std::this_thread::get_id()));
}

// Each of the first three jobs waits (ten seconds at most) until all three have started: only
// three threads working at once start them together.
TEST(Workers, AsManyThreadsAsAskedWorkAtOnce)
{
    std::mutex mutex;
    std::condition_variable arrived;
    int32_t started = 0;
    std::set<std::thread::id> threads;
    std::vector<int32_t> done(12, 0);
    forEachOnThreads(done.size(), 3, nullptr, [&](size_t i) {
        std::unique_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++done[i];
        if (i < 3) {
            ++started;
            arrived.notify_all();
            arrived.wait_for(lock, 10s, [&] { return started == 3; });
        }
    });
    EXPECT_EQ(threads.size(), 3u);
    EXPECT_EQ(done, std::vector<int32_t>(12, 1));
}

TEST(Workers, AJobsExceptionIsThrownHereAndTheJobsAfterItAreNotTaken)
{
    std::vector<size_t> done;
    try {
        forEachOnThreads(10, 1, nullptr, [&](size_t i) {
            if (i == 4)
                throw std::runtime_error("job 4");
            done.push_back(i);
        });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "job 4");
    }
    EXPECT_EQ(done, (std::vector<size_t>{0, 1, 2, 3}));
}

// The helper thread's job throws; this thread's first job waits for that (ten seconds at most),
// so the helper has a job to throw from.
TEST(Workers, AHelperThreadsExceptionIsThrownHere)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> thrown{false};
    try {
        forEachOnThreads(10, 2, nullptr, [&](size_t) {
            if (std::this_thread::get_id() != caller) {
                thrown = true;
                throw std::runtime_error("on a helper");
            }
            for (int32_t n = 0; n < 1000 && !thrown; ++n)
                std::this_thread::sleep_for(10ms);
        });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "on a helper");
    }
}

} // namespace
} // namespace talvo::levels
