// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys.h"

#include "model/thrust.h"

#include <Qt>

namespace talvo {

int32_t virtualKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Escape:
        return kVkEscape;
    case Qt::Key_Left:
        return kVkLeft;
    case Qt::Key_Up:
        return kVkUp;
    case Qt::Key_Right:
        return kVkRight;
    case Qt::Key_Down:
        return kVkDown;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Tab:
        return 9;
    default:
        break;
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // the same values as the virtual-key codes
    return 0;
}

int qtKeyFor(int32_t virtualKey)
{
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Left), int(Qt::Key_Up), int(Qt::Key_Right),
                    int(Qt::Key_Down), int(Qt::Key_Space), int(Qt::Key_Return), int(Qt::Key_Tab)})
        if (virtualKeyCode(key) == virtualKey)
            return key;
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return virtualKey;
    return 0;
}

} // namespace talvo
