// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "largearray.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace talvo::levels {

// The seeds of a goal table's search round by cost, cheapest first. They are found in any order
// and then put in order by counting, in two arrays kept from round to round and table to table
// (see LargeBlocks).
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

} // namespace talvo::levels
