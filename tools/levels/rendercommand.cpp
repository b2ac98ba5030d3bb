// SPDX-License-Identifier: GPL-3.0-or-later
// render: a level as the flight screen shows it at its start, with its route if asked.
#include "cli.h"
#include "commands.h"
#include "levelanalysis/search.h"
#include "levelchoice.h"
#include "levelpictures/picture.h"

#include <iostream>

namespace talvo::levels {

// Writes a PNG of one level at its start: chooseLevel turns the level word into a map,
// levelPicture paints it, and with --route the route from solveLevel is drawn over it before
// saving.
int renderCommand(const Arguments &args)
{
    const Options options = parseOptions(args, {"--file", "--fuel-grade", "--route"});
    if (!options.error.empty())
        return usageError(options.error);
    if (options.positional.size() != 2)
        return usageError("render needs a level number and a picture file");
    const ChosenLevel chosen = chooseLevel(options, options.positional[0]);
    if (chosen.status != 0)
        return chosen.status;

    QImage picture = levelPicture(chosen.map, chosen.level);
    // A missing route sets the status without returning, so the plain level is still saved and the
    // exit code alone tells that the route is absent. A failed save returns kExitFailed in either
    // case.
    int status = 0;
    if (options.route) {
        if (const auto route = solveLevel(chosen.map, chosen.level, options.fuelGrade)) {
            drawRoute(picture, chosen.map, *route);
        } else {
            std::cerr << "level " << chosen.level << ": no route reaches the goal\n";
            status = kExitFailed;
        }
    }
    const std::string &out = options.positional[1];
    if (!picture.save(QString::fromStdString(out), "PNG")) {
        std::cerr << out << ": cannot write it\n";
        return kExitFailed;
    }
    return status;
}

} // namespace talvo::levels
