// SPDX-License-Identifier: GPL-3.0-or-later
// solve: the route with the fewest pushes through a level, press by press and as a replay.
#include "cli.h"
#include "commands.h"
#include "levelanalysis/search.h"
#include "levelchoice.h"
#include "model/levelparams.h"

#include <iostream>

namespace talvo::levels {

namespace {

// Solves one level and prints the answer in two forms, as key names grouped by tick and as a
// KeyPress list with the raw key codes. solveCommand checks the words, chooses the level and
// prints the fuel and turbo its grade gives. It then passes the route from solveLevel to
// printRoute, which names the keys through keyName. Without a route, the heading is followed by a
// message and the exit code is kExitFailed.
const char *keyName(int32_t key)
{
    switch (key) {
    case kRecordedLeft:
        return "Left";
    case kRecordedUp:
        return "Up";
    case kRecordedRight:
        return "Right";
    case kRecordedDown:
        return "Down";
    default:
        return "?";
    }
}

// The presses tick by tick, the goal, and the same presses as the KeyPress list of a replay.
void printRoute(const Route &route)
{
    std::cout << "route: " << route.pushes << " pushes, " << route.ticks << " ticks\n";
    // The outer loop has no step of its own: the inner one moves `i` past every press of the same
    // tick, and at least past the first. Presses at ticks 4, 4 and 9 give two lines, the first
    // with two keys. This relies on the presses being in tick order.
    for (size_t i = 0; i < route.presses.size();) {
        const int32_t tick = route.presses[i].tick;
        std::cout << "tick " << padded(std::to_string(tick), 5) << ":";
        for (; i < route.presses.size() && route.presses[i].tick == tick; ++i)
            std::cout << " " << keyName(route.presses[i].keyCode);
        std::cout << "\n";
    }
    std::cout << "tick " << padded(std::to_string(route.ticks), 5) << ": goal\n";
    std::cout << "replay: {";
    for (size_t i = 0; i < route.presses.size(); ++i) {
        std::cout << (i ? ", " : "") << "KeyPress{" << route.presses[i].tick << ", "
                  << route.presses[i].keyCode << "}";
    }
    std::cout << "}\n";
}

} // namespace

int solveCommand(const Arguments &args)
{
    const Options options = parseOptions(args, {"--file", "--fuel-grade"});
    if (!options.error.empty())
        return usageError(options.error);
    if (options.positional.size() != 1)
        return usageError("solve needs one level number");
    const ChosenLevel chosen = chooseLevel(options, options.positional[0]);
    if (chosen.status != 0)
        return chosen.status;

    std::cout << "level " << chosen.level << ", fuel grade " << options.fuelGrade << ": "
              << supplyAtStart(options.fuelGrade) << " fuel, turbo "
              << (turboOn(options.fuelGrade) ? "on" : "off") << "\n";
    const auto route = solveLevel(chosen.map, chosen.level, options.fuelGrade);
    if (!route) {
        std::cout << "no route reaches the goal\n";
        return kExitFailed;
    }
    printRoute(*route);
    return 0;
}

} // namespace talvo::levels
