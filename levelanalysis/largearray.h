// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Memory for the playtest's large arrays (a table's costs and runs, megabytes each), in huge
// pages where the system grants them: a search and a flight reach all over a table, and with
// small pages most of those reaches miss the TLB, and filling a new table faults page by page.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace talvo::levels {

// Blocks given back, kept for the next array of the same size: a level's tables are built
// again and again (a playtest level after level, the editor after each edit) in arrays of the
// same few sizes, and a page the process touches for the first time costs the kernel's
// clearing, and on a virtual machine that hands freed memory back to its host, the host's as
// well: more than the search that fills it.
class LargeBlocks
{
public:
    // Never destroyed: arrays held by static objects may be freed after any destructor ran.
    static LargeBlocks &kept()
    {
        static LargeBlocks *const blocks = new LargeBlocks;
        return *blocks;
    }

    void *take(size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        for (auto &block : m_blocks) {
            if (block.first == bytes) {
                void *p = block.second;
                block = m_blocks.back();
                m_blocks.pop_back();
                m_bytes -= bytes;
                return p;
            }
        }
        return nullptr;
    }

    // False when keeping it would hold more than a couple of levels' tables.
    bool keep(void *p, size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        if (m_bytes + bytes > kMostBytes)
            return false;
        m_blocks.emplace_back(bytes, p);
        m_bytes += bytes;
        return true;
    }

private:
    static constexpr size_t kMostBytes = size_t(512) << 20;
    std::mutex m_mutex;
    std::vector<std::pair<size_t, void *>> m_blocks;
    size_t m_bytes = 0;
};

template <class T> struct LargeAllocator
{
    using value_type = T;
    static constexpr size_t kHugePage = size_t(2) << 20;

    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U> &) {}

    // From this size on, an array (say a search's own bitmaps, a few hundred kilobytes) is
    // given whole huge pages, so that it too comes back for the next.
    static constexpr size_t kLarge = kHugePage / 8;

    T *allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kLarge)
            return std::allocator<T>().allocate(n);
        const size_t rounded = roundedUp(bytes);
        if (void *p = LargeBlocks::kept().take(rounded))
            return static_cast<T *>(p);
        void *p = std::aligned_alloc(kHugePage, rounded);
        if (!p)
            throw std::bad_alloc();
        // Only advice: without it the pages are small, and the arrays work the same.
        madvise(p, rounded, MADV_HUGEPAGE);
        return static_cast<T *>(p);
    }

    void deallocate(T *p, size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kLarge)
            std::allocator<T>().deallocate(p, n);
        else if (!LargeBlocks::kept().keep(p, roundedUp(bytes)))
            std::free(p);
    }

    template <class U> bool operator==(const LargeAllocator<U> &) const { return true; }

private:
    static size_t roundedUp(size_t bytes)
    {
        return (bytes + kHugePage - 1) / kHugePage * kHugePage;
    }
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
