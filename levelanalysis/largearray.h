// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Memory for the playtest's large arrays (a table's costs and runs, megabytes each), in huge
// pages where the system grants them: a search and a flight reach all over a table, and with
// small pages most of those reaches miss the TLB, and filling a new table faults page by page.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace talvo::levels {

// Whole huge pages straight from the system, and back to it when freed: a block the heap took
// would stay in the process after it is freed.
inline constexpr size_t kHugePage = size_t(2) << 20;

inline size_t inHugePages(size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// `bytes` (whole huge pages) mapped on a huge page boundary: a huge page more is mapped and its
// ends given back, since mmap only promises small-page alignment.
inline void *mapHugePages(size_t bytes)
{
    void *mapped = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto first = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = (first + kHugePage - 1) / kHugePage * kHugePage;
    if (start > first)
        munmap(mapped, start - first);
    if (const size_t after = first + kHugePage - start; after > 0)
        munmap(reinterpret_cast<void *>(start + bytes), after);
    // Only advice: without it the pages are small, and the arrays work the same.
    madvise(reinterpret_cast<void *>(start), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(start);
}

// Blocks freed and kept for the next array of the same size, up to kMostBytes, until
// giveBack(): a playtest builds one hand's tables level after level in arrays of the same few
// sizes, and a page the process touches for the first time costs the kernel's clearing, and on
// a virtual machine that hands freed memory back to its host, the host's as well: more than the
// search that fills it (see bench/README.md). A playtest gives the blocks back when it moves to
// another hand, whose tables are of other sizes, and when it ends, so that an idle level editor
// holds none.
class LargeBlocks
{
public:
    // One hand's tables for a level, with their searches' arrays, and room to spare.
    static constexpr size_t kMostBytes = size_t(160) << 20;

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

    // False when keeping it would hold more than kMostBytes: the caller unmaps it.
    bool keep(void *p, size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        if (m_bytes + bytes > kMostBytes)
            return false;
        m_blocks.emplace_back(bytes, p);
        m_bytes += bytes;
        return true;
    }

    // Unmaps every block kept.
    void giveBack()
    {
        const std::lock_guard lock(m_mutex);
        for (const auto &[bytes, p] : m_blocks)
            munmap(p, bytes);
        m_blocks.clear();
        m_bytes = 0;
    }

    size_t keptBytes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_bytes;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<size_t, void *>> m_blocks;
    size_t m_bytes = 0;
};

template <class T> struct LargeAllocator
{
    using value_type = T;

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
        const size_t whole = inHugePages(bytes);
        if (void *p = LargeBlocks::kept().take(whole))
            return static_cast<T *>(p);
        return static_cast<T *>(mapHugePages(whole));
    }

    void deallocate(T *p, size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kLarge)
            std::allocator<T>().deallocate(p, n);
        else if (const size_t whole = inHugePages(bytes); !LargeBlocks::kept().keep(p, whole))
            munmap(p, whole);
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
