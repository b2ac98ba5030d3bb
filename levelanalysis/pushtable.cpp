// SPDX-License-Identifier: GPL-3.0-or-later
#include "pushtable.h"

#include <cstdlib>

namespace talvo::levels {

// m_span is declared before m_next and so is set in time to size it.
PushTable::PushTable(const BotlessFlight &flight, const StateSpace &space)
    : m_span(2 * space.limit() + 1), m_next(2 * size_t(m_span * m_span) * kArrowKeys.size())
{
    for (int32_t last = 0; last < 2; ++last) {
        for (int32_t dy = -space.limit(); dy <= space.limit(); ++dy) {
            for (int32_t dx = -space.limit(); dx <= space.limit(); ++dx) {
                for (size_t k = 0; k < kArrowKeys.size(); ++k) {
                    // Only the resulting speed is kept, so one position serves for all.
                    RouteStep step{0, 0, dx, dy};
                    // A supply of 2 stands for every larger one; 1 is the last unit.
                    const bool changed = flight.push(kArrowKeys[k], step, last ? 1 : 2);
                    // A speed beyond the space (the turbo's, for a player who keeps to
                    // less) counts as no push.
                    const bool inside =
                        std::abs(step.dx) <= space.limit() && std::abs(step.dy) <= space.limit();
                    // Speed numbers must fit an int8_t: a limit of 5 gives 121 speeds, numbered to
                    // 120, but 6 would give 169.
                    m_next[slot(last != 0, speedIndex(dx, dy, space.limit()), k)] =
                        changed && inside ? int8_t(speedIndex(step.dx, step.dy, space.limit()))
                                          : -1;
                }
            }
        }
    }
}

} // namespace talvo::levels
