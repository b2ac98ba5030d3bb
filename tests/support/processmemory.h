// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// This process's memory as the kernel counts it: the peak resident size (VmHWM) and the
// resident size now (VmRSS), in kilobytes; -1 where /proc does not say. The benchmarks report
// it, and the soak test holds the game to bounds on it.

#include <fstream>
#include <string>

namespace talvo::test {

struct ProcessMemory
{
    long peakKb = -1;
    long residentKb = -1;
};

inline ProcessMemory processMemory()
{
    ProcessMemory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            memory.peakKb = std::stol(line.substr(6));
        else if (line.rfind("VmRSS:", 0) == 0)
            memory.residentKb = std::stol(line.substr(6));
    }
    return memory;
}

} // namespace talvo::test
