// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Memory for the playtest's large arrays (a table's costs and runs, megabytes each), in huge
// pages where the system grants them: a search and a flight reach all over a table, and with
// small pages most of those reaches miss the TLB, and filling a new table faults page by page.

#include <algorithm>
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

// A large array of zeros that takes memory only where it is written: the system hands out its
// pages zeroed on first touch. For what is filled in sparsely, as it is asked for.
template <class T> class ZeroedArray
{
public:
    explicit ZeroedArray(size_t count) : m_bytes(std::max<size_t>(count * sizeof(T), 1))
    {
        void *p =
            mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        madvise(p, m_bytes, MADV_HUGEPAGE);
        m_data = static_cast<T *>(p);
    }
    ZeroedArray(const ZeroedArray &) = delete;
    ZeroedArray &operator=(const ZeroedArray &) = delete;
    ~ZeroedArray() { munmap(m_data, m_bytes); }

    T &operator[](size_t i) const { return m_data[i]; }

private:
    size_t m_bytes;
    T *m_data;
};

} // namespace talvo::levels
