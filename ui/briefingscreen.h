// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/campaign.h"
#include "toolkit/form.h"

#include <memory>

namespace Ui {
class BriefingScreen;
}

namespace talvo {

class Dialogs;
class Game;

// The briefing screen, the main window: the instructions, the result of each level, the upgrade
// choice, and Continue, Restart and Exit. It shows the game's record and passes the player's
// choices to the game.
class BriefingScreen : public Form
{
    Q_OBJECT

public:
    BriefingScreen(Game &game, Dialogs &dialogs, QWidget *parent = nullptr);
    ~BriefingScreen() override;

    // The texts and colours for the level that just ended; the screen is shown next.
    void showLevelEnd(Outcome outcome);

    Ui::BriefingScreen &ui() { return *m_ui; }

signals:
    // Continue or Restart started a flight: the flight screen takes over.
    void flightRequested();
    // Exit was confirmed, or the window closed.
    void exitRequested();

protected:
    void showing() override;
    void closing() override;

private:
    void continueClicked();
    void restartClicked();
    void exitClicked();
    void explainUpgradeSquares();
    Upgrade checkedOption() const;
    void showRecord();

    std::unique_ptr<Ui::BriefingScreen> m_ui;
    Game &m_game;
    Dialogs &m_dialogs;
    bool m_firstShow = true;
};

} // namespace talvo
