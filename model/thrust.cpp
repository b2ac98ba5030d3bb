// SPDX-License-Identifier: GPL-3.0-or-later
#include "thrust.h"

#include "levelparams.h"

namespace talvo {

namespace {

void pushDown(int32_t &speed, int32_t &fuel, int32_t cost, int32_t grade)
{
    if (turboOn(grade) && speed >= -1) {
        --speed;
        fuel -= cost;
    }
    if (!turboOn(grade) && speed >= 0) {
        --speed;
        fuel -= cost;
    }
}

void pushUp(int32_t &speed, int32_t &fuel, int32_t cost, int32_t grade)
{
    if (turboOn(grade) && speed <= 1) {
        ++speed;
        fuel -= cost;
    }
    if (!turboOn(grade) && speed <= 0) {
        ++speed;
        fuel -= cost;
    }
}

} // namespace

ThrustFlags prTHRUST(int32_t keyCode, int32_t &iDX, int32_t &iDY, int32_t &iFUEL, int32_t iFUELCOST,
                     int32_t iFUELGRADE)
{
    ThrustFlags flags;
    if (iFUEL <= 0)
        return flags;
    flags.handled = true;

    switch (keyCode) {
    case kVkEscape:
        flags.quit = true;
        break;
    case kVkLeft:
        pushDown(iDX, iFUEL, iFUELCOST, iFUELGRADE);
        break;
    case kVkRight:
        pushUp(iDX, iFUEL, iFUELCOST, iFUELGRADE);
        break;
    case kVkUp:
        pushDown(iDY, iFUEL, iFUELCOST, iFUELGRADE);
        break;
    case kVkDown:
        pushUp(iDY, iFUEL, iFUELCOST, iFUELGRADE);
        break;
    default:
        break;
    }

    if (iDX == 0 && iDY == 0 && iFUEL <= 0)
        iDX = 1;
    return flags;
}

} // namespace talvo
