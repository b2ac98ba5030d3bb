// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "geometry.h"
#include "random.h"
#include "tcolor.h"

#include <array>
#include <cstdint>

namespace talvo {

// Flight status of one tick. Only the bots' drain compares it by size (below fsHAVEN drains);
// every other use is a test for equality.
inline constexpr int32_t fsFREE = 0;
inline constexpr int32_t fsCONTACT = 1;
inline constexpr int32_t fsGOAL = 2;
inline constexpr int32_t fsBEACON = 3;
inline constexpr int32_t fsHAVEN = 7;
inline constexpr int32_t fsLOST = 43;

inline constexpr int32_t kBotSlots = 61;

struct TBot
{
    int32_t X = 0;
    int32_t Y = 0;
    int32_t DX = 0;
    int32_t DY = 0;

    friend bool operator==(const TBot &, const TBot &) = default;
};

enum SensingClass : uint8_t { scNEAR, scBLIP, scHIDDEN };

// The cell of the vessel sheet the vessel is drawn with.
enum class VesselFrame : uint8_t { Normal, Hit, Destroyed, Haven, Goal };

// Everything a flight reads and writes: the map, the vessel, the level parameters and the bots.
// One value per running game; nothing of it is global.
struct Game
{
    TileMap aMAP{};

    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iGOALX = 0;
    int32_t iGOALY = 0;
    int32_t iDX = 0;
    int32_t iDY = 0;

    // Level parameters, derived at every level start.
    int32_t iLEVEL = 0;
    int32_t iNEAR = 0;
    int32_t iFAR = 0;
    int32_t iLASTBOT = -1;
    int32_t iFUEL = 0;
    int32_t iFUELCOST = 0;
    int32_t iFUELGRADE = 0;
    int32_t iSHIELD = 0;
    int32_t iSHIELDLOSS = 0;

    std::array<TBot, kBotSlots> aBOTS{};
    // The class each live bot got in the latest tick, by slot.
    std::array<SensingClass, kBotSlots> sensing{};

    TColor shieldColor = clGreen;
    VesselFrame frame = VesselFrame::Normal;

    Random random;

    friend bool operator==(const Game &, const Game &) = default;
};

} // namespace talvo
