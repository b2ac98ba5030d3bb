// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace talvo {

// The virtual-key code of a Qt key: Escape and the arrows get the codes the thrust rule knows,
// every other key 0, which pushes nothing. Qt's own values must not leak through: '%' .. '(' are
// 37 .. 40 there.
int32_t virtualKeyCode(int qtKey);

// The Qt key that gives a virtual-key code (0 for a code no key gives), for programs that play
// recorded key presses back through the real key events.
int qtKeyFor(int32_t virtualKey);

} // namespace talvo
