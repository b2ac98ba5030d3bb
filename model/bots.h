// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flight.h"

#include <cstdint>

namespace talvo {

// A bot touches the vessel while their centres are closer than this.
inline constexpr int32_t kBotContactDistance = 23;

// Where placeBots puts a bot: x in kBotPlaceLeft..kBotPlaceLeft + kBotPlaceWidth - 1, y in
// kBotPlaceTop..kBotPlaceTop + kBotPlaceHeight - 1. A bot that lands closer than kBotKeepAway to
// the vessel's start on both axes moves kBotKeepAway right and down.
inline constexpr int32_t kBotPlaceLeft = 10;
inline constexpr int32_t kBotPlaceWidth = 578;
inline constexpr int32_t kBotPlaceTop = 25;
inline constexpr int32_t kBotPlaceHeight = 464;
inline constexpr int32_t kBotKeepAway = 100;

// A bot turns back once its next position reaches one of these bounds.
inline constexpr int32_t kBotBounceLeft = 0;
inline constexpr int32_t kBotBounceTop = 20;
inline constexpr int32_t kBotBounceRight = kFieldWidth;
inline constexpr int32_t kBotBounceBottom = kFieldHeight;

// Seeds the game's generator and places all 61 slots, pushed away from the vessel's start point.
void placeBots(Flight &flight, uint64_t seed);

// Steps the live bots in slot order: moves and bounces each, records its sensing class and drains
// the shield on contact. Returns the flight status, which becomes Lost when the shield runs out.
FlightStatus moveBots(Flight &flight, FlightStatus status);

// The last slot that moves: lastBot, kept within the array whatever it holds.
int32_t lastLiveBot(const Flight &flight);

} // namespace talvo
