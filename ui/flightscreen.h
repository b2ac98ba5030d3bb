// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/campaign.h"
#include "model/geometry.h"
#include "model/levelfile.h"
#include "render/scene.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class FlightScreen;
}

namespace talvo {

class Dialogs;
class Game;

// The flight screen: the playfield, the gauges, the turbo indicator and the status squares. Its
// timer drives the game's flight; the level starts as it is shown, before its first paint. It
// needs nothing but a game, so any program can fly a level in it.
class FlightScreen : public Form
{
    Q_OBJECT

public:
    FlightScreen(Game &game, Dialogs &dialogs, QWidget *parent = nullptr);
    ~FlightScreen() override;

    // Where the level's map is read from at each level start: a level file, or a map given.
    void setLevelFile(const QString &path) { m_levelFile = path; }
    void setLevelMap(std::optional<TileMap> map) { m_levelMap = map; }
    // Where the bots' seed comes from at each level start; the clock unless a test says otherwise.
    void setSeedSource(std::function<uint64_t()> source) { m_seedSource = std::move(source); }

    const Scene &scene() const { return m_scene; }
    Timer &tickTimer() { return m_tickTimer; }
    bool levelReady() const { return m_levelReady; }
    Ui::FlightScreen &ui() { return *m_ui; }

signals:
    // The level ended and its message box has been answered.
    void levelEnded(Outcome outcome);
    // The level file could not be read and its error box has been answered: nothing is offered.
    void levelAbandoned();
    // Escape while fuel remains, the window closed, or no level file.
    void exitRequested();

protected:
    void showing() override;
    void hiding() override;
    void closing() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void keyDown(int qtKey);
    void tick();
    void explainStatusSquares();
    void explainTurboIndicator();

    void runLevelStart();
    void startLevelInGame();
    void showLevelParameters();
    void reportLevelFile();
    void finishLevelStart();
    void showFuel();
    void showShield();
    void endLevel(Outcome outcome);

    std::unique_ptr<Ui::FlightScreen> m_ui;
    Game &m_game;
    Dialogs &m_dialogs;

    Scene m_scene;
    Timer m_tickTimer;
    bool m_levelReady = false;
    // The level file could not be read at the level start, and its box is still to come.
    bool m_levelFileReportDue = false;
    LevelReadResult m_levelRead;

    QString m_levelFile;
    std::optional<TileMap> m_levelMap;
    std::function<uint64_t()> m_seedSource;
};

} // namespace talvo
