// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys.h"

#include "model/thrust.h"

#include <Qt>
#include <array>
#include <utility>

namespace talvo {

namespace {

// The keys the thrust rule reads. Every other key gives 0, which the rule treats as it treats
// any key it does not know: no push.
constexpr std::array<std::pair<int, int32_t>, 5> kKeys = {{
    {Qt::Key_Escape, kVkEscape},
    {Qt::Key_Left, kVkLeft},
    {Qt::Key_Up, kVkUp},
    {Qt::Key_Right, kVkRight},
    {Qt::Key_Down, kVkDown},
}};

} // namespace

int32_t virtualKeyCode(int qtKey)
{
    for (const auto &[key, code] : kKeys)
        if (key == qtKey)
            return code;
    return 0;
}

int qtKeyFor(int32_t virtualKey)
{
    for (const auto &[key, code] : kKeys)
        if (code == virtualKey)
            return key;
    return 0;
}

} // namespace talvo
