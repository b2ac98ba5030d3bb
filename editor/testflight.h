// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/game.h"
#include "model/tape.h"

#include <QObject>
#include <memory>
#include <optional>

namespace talvo {
class Dialogs;
class FlightScreen;
class FlightTaping;
} // namespace talvo

namespace talvo::editor {

// A level flown by the designer in the game's own flight screen, with the bots and grades a
// flight in its slot has; each flight is kept as a tape.
class TestFlight : public QObject
{
    Q_OBJECT

public:
    explicit TestFlight(Dialogs &dialogs);
    ~TestFlight() override;

    // Shows the flight screen on `map`; the level must have both whole pads.
    void start(const TileMap &map, const CampaignRecord &record);
    bool flying() const { return m_flying; }
    FlightScreen *screen() const { return m_screen.get(); }
    // The last flight flown, to watch again or save; none before the first.
    const std::optional<Tape> &tape() const { return m_tape; }

signals:
    // The flight's outcome, or none when the designer left it before its end.
    void ended(std::optional<talvo::Outcome> outcome);

private:
    void createScreen();
    void end(std::optional<Outcome> outcome);

    Dialogs &m_dialogs;
    Game m_game;
    std::unique_ptr<FlightScreen> m_screen;
    std::unique_ptr<FlightTaping> m_taping;
    std::optional<Tape> m_tape;
    bool m_flying = false;
};

} // namespace talvo::editor
