// SPDX-License-Identifier: GPL-3.0-or-later
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Atomic because threads may allocate at the same time. Both counters are constant-initialised, so
// they are ready before any dynamic initialiser allocates.
std::atomic<long> g_allocations{0};
std::atomic<long long> g_bytes{0};
} // namespace

long talvo::test::allocationCount()
{
    return g_allocations.load();
}

long long talvo::test::allocatedBytes()
{
    return g_bytes.load();
}

// The replacements pair malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(std::size_t size)
{
    ++g_allocations;
    g_bytes += static_cast<long long>(size);
    // malloc(0) may return null without having failed, so a zero-byte request takes one byte;
    // g_bytes still grows by 0.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size)
{
    // Goes through the single-object form, so an array allocation is counted once, there.
    return operator new(size);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
