// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

namespace talvo::levels {

// A request to stop long work, set from any thread (say a level editor's Cancel button) and
// polled by the work: a table search looks at it every few thousand states, a playtest before
// every flight.
class Cancellation
{
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};

// Whether `cancel`, which may be absent, has been set.
inline bool cancelRequested(const Cancellation *cancel)
{
    return cancel && cancel->isCancelled();
}

} // namespace talvo::levels
