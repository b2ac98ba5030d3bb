// SPDX-License-Identifier: GPL-3.0-or-later
// Not a benchmark: casual flights on level 5 with the campaign's grades, then the same presses
// replayed through the model's flyFlight, or (`tables LEVEL`) one level's tables for all four
// players, for valgrind's callgrind to count the instructions of each (a count repeats exactly
// on a machine whose load makes times swing).
#include "levelanalysis/levelset.h"
#include "levelanalysis/playtest.h"
#include "model/game.h"
#include "model/replay.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char **argv)
{
    using namespace talvo;
    using namespace talvo::levels;
    const LevelSet set = loadLevelSet(TALVO_LEVEL_FILE);
    if (!set.error.empty() || set.levels.size() != size_t(kLevelCount)) {
        std::fprintf(stderr, "no level file at %s\n", TALVO_LEVEL_FILE);
        return 1;
    }
    if (argc > 2 && std::string_view(argv[1]) == "tables") {
        const int32_t levelNumber = std::atoi(argv[2]);
        if (levelNumber < 0 || levelNumber >= kLevelCount)
            return 1;
        const PreparedLevel level(set.levels[size_t(levelNumber)],
                                  campaignRecords()[size_t(levelNumber)]);
        std::printf("level %d: tables in %.2f s\n", levelNumber, level.buildSeconds());
        return 0;
    }
    const int32_t flights = argc > 1 ? std::atoi(argv[1]) : 40;
    constexpr int32_t kLevel = 5;
    const Profile &casual = profile("casual");
    const PreparedLevel level(set.levels[kLevel], campaignRecords()[kLevel], {&casual});
    std::vector<std::vector<KeyPress>> presses(size_t(std::max(flights, 0)));
    int64_t flown = 0;
    for (int32_t i = 0; i < flights; ++i) {
        FlightHooks hooks;
        hooks.presses = &presses[size_t(i)];
        flown += playFlight(level, casual, 1, i, hooks).ticks;
    }
    int64_t replayed = 0;
    for (int32_t i = 0; i < flights; ++i) {
        Game game(level.record());
        game.startLevelOnMap(level.map(), botSeed(1, kLevel, i));
        replayed += flyFlight(game, presses[size_t(i)], kFlightTickLimit).ticks;
    }
    std::printf("%d flights, %lld ticks flown, %lld replayed\n", flights, (long long)flown,
                (long long)replayed);
    return flown == replayed ? 0 : 1;
}
