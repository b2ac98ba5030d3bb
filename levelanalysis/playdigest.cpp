// SPDX-License-Identifier: GPL-3.0-or-later
#include "playdigest.h"

#include "levelcheck.h"
#include "playtest.h"

#include <algorithm>
#include <cstdio>

namespace talvo::levels {

namespace {

// What a refused level adds in place of its flights.
constexpr uint64_t kRefused = ~uint64_t(0);

void addFlights(Fingerprint &digest, const PlayLevel &level,
                const std::vector<const Profile *> &players, uint64_t seed)
{
    for (const Profile *player : players) {
        for (int32_t index = 0; index < kDigestFlights; ++index) {
            std::vector<KeyPress> presses;
            FlightHooks hooks;
            hooks.presses = &presses;
            addFlight(digest, playFlight(level, *player, seed, index, hooks), presses);
        }
    }
}

} // namespace

void addFlight(Fingerprint &fingerprint, const FlightResult &result,
               const std::vector<KeyPress> &presses)
{
    fingerprint.add(uint64_t(result.ending) << 32 | uint32_t(result.ticks));
    for (const KeyPress &press : presses)
        fingerprint.add(uint64_t(press.tick) << 32 | uint32_t(press.keyCode));
}

uint64_t behaviourDigest(const std::vector<TileMap> &maps, uint64_t seed, bool campaign)
{
    std::vector<const Profile *> players;
    for (const Profile &player : playerProfiles())
        players.push_back(&player);
    Fingerprint digest;
    for (size_t number = 0; number < std::min(maps.size(), size_t(kLevelCount)); ++number) {
        const auto levelNumber = int32_t(number);
        digest.add(uint64_t(number));
        if (!checkStructure(maps[number], levelNumber).failures.empty()) {
            digest.add(kRefused);
            continue;
        }
        const PlayLevel level(maps[number], playtestRecord(levelNumber, campaign), players);
        addFlights(digest, level, players, seed);
    }
    return digest.value();
}

std::string digestText(uint64_t digest)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

} // namespace talvo::levels
