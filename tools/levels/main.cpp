// SPDX-License-Identifier: GPL-3.0-or-later
// talvo-levels: writes, checks and proves the level file. Each command is in a file of its own;
// this one picks it.

#include "cli.h"
#include "commands.h"

#include <exception>
#include <iostream>

namespace talvo::levels {

namespace {

struct Command
{
    std::string_view name;
    int (*run)(const Arguments &);
};

constexpr Command kCommands[] = {
    {"compile", compileCommand}, {"decompile", decompileCommand}, {"check", checkCommand},
    {"solve", solveCommand},     {"render", renderCommand},       {"playtest", playtestCommand},
    {"replay", replayCommand},
};

int run(const Arguments &args)
{
    if (args.empty())
        return usageError("no command");
    const std::string &name = args[0];
    const Arguments rest(args.begin() + 1, args.end());
    for (const Command &command : kCommands) {
        if (command.name == name)
            return command.run(rest);
    }
    if (name == "--help" || name == "-h" || name == "help") {
        std::cout << usage();
        return 0;
    }
    return usageError("unknown command " + name);
}

} // namespace

} // namespace talvo::levels

int main(int argc, char **argv)
{
    try {
        return talvo::levels::run(talvo::levels::Arguments(argv + 1, argv + argc));
    } catch (const std::exception &e) {
        std::cerr << "talvo-levels: " << e.what() << "\n";
        return 3;
    }
}
