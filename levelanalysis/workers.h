// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Independent jobs shared out over a few threads: a level's table searches, a playtest's
// flights.

#include "cancellation.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace talvo::levels {

// The threads the tables and the flights take when nobody says: the two cores the figures in
// the README and bench/README.md were measured on.
inline constexpr int32_t kDefaultThreads = 2;

// Calls job(i) for each i from 0 to count - 1 on `threads` threads, this one among them: each
// takes the next i not yet taken, until all are, a cancel comes or a job throws. Returns once
// every thread has ended; the exception a job threw (the first, if several did) is thrown then,
// here.
template <class Job>
void forEachOnThreads(size_t count, int32_t threads, const Cancellation *cancel, Job job)
{
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    auto work = [&] {
        try {
            for (size_t i = next++; i < count && !failed && !cancelRequested(cancel); i = next++)
                job(i);
        } catch (...) {
            if (!failed.exchange(true))
                failure = std::current_exception();
        }
    };
    {
        // Joined on the way out of this block, however it is left.
        std::vector<std::jthread> helpers;
        for (int32_t t = 1; t < threads; ++t)
            helpers.emplace_back(work);
        work();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace talvo::levels
