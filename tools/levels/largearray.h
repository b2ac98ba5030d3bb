// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Memory for the playtest's large arrays (a table's costs and runs, megabytes each), in huge
// pages where the system grants them: a search and a flight reach all over a table, and with
// small pages most of those reaches miss the TLB, and filling a new table faults page by page.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace talvo::levels {

template <class T> struct LargeAllocator
{
    using value_type = T;
    static constexpr size_t kHugePage = size_t(2) << 20;

    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U> &) {}

    T *allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            return std::allocator<T>().allocate(n);
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void *p = std::aligned_alloc(kHugePage, rounded);
        if (!p)
            throw std::bad_alloc();
        // Only advice: without it the pages are small, and the arrays work the same.
        madvise(p, rounded, MADV_HUGEPAGE);
        return static_cast<T *>(p);
    }

    void deallocate(T *p, size_t n)
    {
        if (n * sizeof(T) < kHugePage)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }

    template <class U> bool operator==(const LargeAllocator<U> &) const { return true; }
};

template <class T> using LargeArray = std::vector<T, LargeAllocator<T>>;

} // namespace talvo::levels
