// SPDX-License-Identifier: GPL-3.0-or-later
#include "playdigest.h"

#include "largearray.h"
#include "levelcheck.h"
#include "playtest.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace talvo::levels {

namespace {

// What a refused level adds in place of its flights.
constexpr uint64_t kRefused = ~uint64_t(0);

// One player's digest flights on one level, with the presses each made.
struct DigestFlights
{
    // Parallel lists: entry i of both belongs to flight i.
    std::vector<FlightResult> results;
    std::vector<std::vector<KeyPress>> presses;
};

// Each flight gets a fresh press list, which playFlight fills through the hook's pointer; it is
// moved away only after the flight has returned.
DigestFlights flyDigestFlights(const PreparedLevel &level, const Profile &player, uint64_t seed)
{
    DigestFlights flights;
    for (int32_t index = 0; index < kDigestFlights; ++index) {
        std::vector<KeyPress> presses;
        FlightHooks hooks;
        hooks.presses = &presses;
        flights.results.push_back(playFlight(level, player, seed, index, hooks));
        flights.presses.push_back(std::move(presses));
    }
    return flights;
}

} // namespace

void addFlight(Fingerprint &fingerprint, const FlightResult &result,
               const std::vector<KeyPress> &presses)
{
    // Two numbers share one word: the ending in the upper 32 bits, the ticks in the lower. The
    // cast to uint32_t keeps a negative value from spreading its sign over the upper half. Presses
    // are packed the same way, so tick 5 with key code 3 gives 0x500000003.
    fingerprint.add(uint64_t(result.ending) << 32 | uint32_t(result.ticks));
    for (const KeyPress &press : presses)
        fingerprint.add(uint64_t(press.tick) << 32 | uint32_t(press.keyCode));
}

// Works in three passes: find the refused levels, fly player by player, then hash level by level.
// The flights are kept in between because the order they are flown in is not the order they are
// hashed in.
uint64_t behaviourDigest(const std::vector<TileMap> &maps, uint64_t seed, bool campaign)
{
    std::vector<const Profile *> players;
    for (const Profile &player : playerProfiles())
        players.push_back(&player);
    // Maps beyond kLevelCount are ignored; with fewer maps, only those present enter the digest.
    const size_t levels = std::min(maps.size(), size_t(kLevelCount));
    std::vector<bool> refused(levels);
    for (size_t number = 0; number < levels; ++number)
        refused[number] = !checkStructure(maps[number], int32_t(number)).failures.empty();

    // One player's tables at a time, as a playtest builds them, then the digest level by level.
    std::vector<std::vector<DigestFlights>> flown(levels,
                                                  std::vector<DigestFlights>(players.size()));
    for (size_t p = 0; p < players.size(); ++p) {
        for (size_t number = 0; number < levels; ++number) {
            if (refused[number])
                continue;
            // Prepared for this one player only, and destroyed at the end of this turn of the
            // loop, so no prepared level is alive when the blocks are given back below.
            const PreparedLevel level(maps[number], playtestRecord(int32_t(number), campaign),
                                      {players[p]});
            flown[number][p] = flyDigestFlights(level, *players[p], seed);
        }
        LargeBlocks::kept().giveBack();
    }
    Fingerprint digest;
    for (size_t number = 0; number < levels; ++number) {
        // The number goes in even for a refused level, so the digest depends on which place in the
        // set a level holds.
        digest.add(uint64_t(number));
        if (refused[number]) {
            digest.add(kRefused);
            continue;
        }
        for (const DigestFlights &flights : flown[number]) {
            for (size_t f = 0; f < flights.results.size(); ++f)
                addFlight(digest, flights.results[f], flights.presses[f]);
        }
    }
    return digest.value();
}

std::string digestText(uint64_t digest)
{
    // Sixteen digits and the closing zero byte. Small values are padded with leading zeros, so the
    // text has the same length for every digest.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

} // namespace talvo::levels
