// SPDX-License-Identifier: GPL-3.0-or-later
// The build's level compiler: the ten sources into talvo.dat, with nothing of the pictures, so the
// level file builds wherever the model does.
#include "levelanalysis/levelcompiler.h"

#include <iostream>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::cerr << "usage: talvo-level-compiler OUT.dat SOURCE.txt...\n";
        return 2;
    }
    const std::vector<std::string> sources(argv + 2, argv + argc);
    return talvo::levels::compileLevelFiles(argv[1], sources, std::cerr) ? 0 : 1;
}
