// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay.h"

namespace talvo {

// Plays recorded key presses into a game tick by tick, translating key codes to directions and
// back. One index walks the presses once, which is why they must be sorted.
std::optional<Direction> recordedDirection(int32_t keyCode)
{
    switch (keyCode) {
    case kRecordedLeft:
        return Direction::Left;
    case kRecordedUp:
        return Direction::Up;
    case kRecordedRight:
        return Direction::Right;
    case kRecordedDown:
        return Direction::Down;
    default:
        return std::nullopt;
    }
}

int32_t recordedKeyCode(Direction direction)
{
    switch (direction) {
    case Direction::Left:
        return kRecordedLeft;
    case Direction::Up:
        return kRecordedUp;
    case Direction::Right:
        return kRecordedRight;
    case Direction::Down:
        break;
    }
    return kRecordedDown;
}

FlightRun flyFlight(Game &game, std::span<const KeyPress> presses, int32_t maxTicks)
{
    FlightRun run;
    size_t next = 0;
    while (run.ticks < maxTicks) {
        // Using <= lets several presses share a tick, all of them handled in order before it runs.
        for (; next < presses.size() && presses[next].tick <= run.ticks; ++next) {
            const int32_t code = presses[next].keyCode;
            // An Escape that is not allowed falls through to recordedDirection, which has no
            // direction for it, so the flight goes on.
            if (code == kRecordedEscape && game.quitAllowed()) {
                run.quit = true;
                return run;
            }
            if (const auto direction = recordedDirection(code))
                game.push(*direction);
        }
        const TickResult tick = game.tick();
        // Counted before the outcome is checked, so the deciding tick is included.
        ++run.ticks;
        if (tick.outcome != Outcome::None) {
            run.outcome = tick.outcome;
            return run;
        }
    }
    return run;
}

} // namespace talvo
