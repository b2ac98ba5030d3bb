// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace talvo {

// PCG32 (O'Neill's permuted congruential generator). Our own, so a seed gives the same numbers
// with every compiler and standard library: replays recorded under one build play back under
// another.
class Random
{
public:
    explicit Random(uint64_t seed = 0) { reseed(seed); }

    void reseed(uint64_t seed)
    {
        m_state = 0;
        next();
        m_state += seed;
        next();
    }

    uint32_t next()
    {
        const uint64_t old = m_state;
        m_state = old * 6364136223846793005ULL + kIncrement;
        const auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        const auto rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // A uniform integer in 0..n-1 for n >= 1, without modulo bias.
    int32_t bounded(int32_t n)
    {
        const auto range = uint32_t(n);
        const uint32_t threshold = (0u - range) % range;
        for (;;) {
            const uint32_t r = next();
            if (r >= threshold)
                return int32_t(r % range);
        }
    }

    // The whole state, for a checksum of a flight.
    uint64_t state() const { return m_state; }

    friend bool operator==(const Random &, const Random &) = default;

private:
    static constexpr uint64_t kIncrement = 1442695040888963407ULL;
    uint64_t m_state = 0;
};

} // namespace talvo
