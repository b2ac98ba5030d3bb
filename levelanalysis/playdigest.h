// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the simulated players fly a level set, in one number: what the README's playtest table is
// stamped with beside the level file's hash, so that a table measured with other players shows.

#include "model/replay.h"
#include "model/tiles.h"
#include "playflight.h"

#include <cstdint>
#include <string>
#include <vector>

namespace talvo::levels {

// FNV-1a, 64 bits, over a run of numbers, eight bytes each.
class Fingerprint
{
public:
    void add(uint64_t value)
    {
        for (int32_t i = 0; i < 8; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xFF;
            m_hash *= 1099511628211ULL;
        }
    }
    uint64_t value() const { return m_hash; }

private:
    uint64_t m_hash = 14695981039346656037ULL;
};

// Adds a flight: how it ended and after how many ticks, then each press as it landed.
void addFlight(Fingerprint &fingerprint, const FlightResult &result,
               const std::vector<KeyPress> &presses);

// The first flights of each player on each of the ten levels that a playtest on `seed` flies
// (with the campaign's grades or the starting ones), the same flights, each with its ending, its
// ticks and its presses. A change to the players, their tables or the rules that changes a decision
// in them changes the digest; a level the pad rules refuse counts as refused.
inline constexpr int32_t kDigestFlights = 4;
uint64_t behaviourDigest(const std::vector<TileMap> &maps, uint64_t seed, bool campaign);
// As the stamp prints it: 16 hex digits.
std::string digestText(uint64_t digest);

} // namespace talvo::levels
