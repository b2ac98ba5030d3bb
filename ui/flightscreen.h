// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/campaign.h"
#include "model/geometry.h"
#include "model/levelfile.h"
#include "model/replay.h"
#include "model/tape.h"
#include "render/scene.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class FlightScreen;
}

namespace talvo {

class Dialogs;
class Game;

// Whether the player named the level file or the game looked it up: a named file that cannot be
// read is reported by its name.
enum class LevelFileOrigin { LookedUp, Named };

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
    void setLevelFile(const QString &path, LevelFileOrigin origin = LevelFileOrigin::LookedUp)
    {
        m_levelFile = path;
        m_levelFileOrigin = origin;
    }
    const QString &levelFile() const { return m_levelFile; }
    void setLevelMap(std::optional<TileMap> map) { m_levelMap = map; }
    // Where the bots' seed comes from at each level start; the clock unless a test says otherwise.
    void setSeedSource(std::function<uint64_t()> source) { m_seedSource = std::move(source); }
    // Flies recorded presses instead of the player's: each lands before its tick as a key would,
    // and a flight with no ending by `maxTicks` stops there (flyFlight's rules). The player's
    // arrows do nothing, and Escape stops the playing.
    void playBack(std::vector<KeyPress> presses, int32_t maxTicks);
    // Flies a tape as it was flown: its map, grades and bots' seed on the screen's game, then its
    // presses, to the tick its ending was recorded at.
    void playTape(const Tape &tape);
    // While recorded presses play, Space pauses the flight and goes on with it, and the full stop
    // runs one tick while it is paused.
    void setPlaybackPaused(bool paused);
    bool playbackPaused() const { return m_playbackPaused; }
    void stepPlayback();

    const Scene &scene() const { return m_scene; }
    Timer &tickTimer() { return m_tickTimer; }
    bool levelReady() const { return m_levelReady; }
    // The ticks run since the level started.
    int32_t ticksFlown() const { return m_ticksFlown; }
    Ui::FlightScreen &ui() { return *m_ui; }

signals:
    // The level ended and its message box has been answered.
    void levelEnded(Outcome outcome);
    // The level file could not be read and its error box has been answered: nothing is offered.
    void levelAbandoned();
    // Escape while fuel remains, the window closed, no level file, or a played-back flight over.
    void exitRequested();

    // A level started and its flight is under way, its bots placed from `seed`.
    void flightStarted(uint64_t seed);
    // An arrow or Escape landed in the flight under way, before tick `press.tick`.
    void keyLanded(talvo::KeyPress press);
    // The flight stopped: at its ending (before the box), at Escape, or unfinished when the window
    // closed or hid mid-flight.
    void flightStopped(talvo::FlightRun run);
    // Recorded presses stopped playing or went on.
    void playbackPausedChanged(bool paused);

protected:
    void showing() override;
    void hiding() override;
    void closing() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void keyDown(int qtKey);
    void landKey(int qtKey);
    bool landRecordedPresses();
    void stopFlight(const FlightRun &run);
    void tick();
    void explainStatusSquares();
    void explainTurboIndicator();

    void runLevelStart();
    void startLevelInGame();
    void showLevelParameters();
    void reportLevelFile();
    QString missingLevelFileText() const;
    QString levelFileErrorText() const;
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
    // Between a level start that read its map and the flight's stop.
    bool m_flying = false;
    int32_t m_ticksFlown = 0;
    // The level file could not be read at the level start, and its box is still to come.
    bool m_levelFileReportDue = false;
    LevelReadResult m_levelRead;

    QString m_levelFile;
    LevelFileOrigin m_levelFileOrigin = LevelFileOrigin::LookedUp;
    std::optional<TileMap> m_levelMap;
    std::function<uint64_t()> m_seedSource;
    uint64_t m_seed = 0;

    struct Playback
    {
        std::vector<KeyPress> presses;
        int32_t maxTicks = 0;
        size_t next = 0;
    };
    std::optional<Playback> m_playback;
    bool m_playbackPaused = false;
};

} // namespace talvo
