// SPDX-License-Identifier: GPL-3.0-or-later
#include "flightscreen.h"

#include "gamedisplay.h"
#include "keys.h"
#include "model/game.h"
#include "model/tapereplay.h"
#include "render/scene.h"
#include "toolkit/dialogs.h"
#include "ui_flightscreen.h"

#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPixmap>
#include <chrono>

namespace talvo {

namespace {

uint64_t clockSeed()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto tick = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^
           (uint64_t(tick.count()) << 17);
}

} // namespace

FlightScreen::FlightScreen(Game &game, Dialogs &dialogs, QWidget *parent)
    : Form(parent), m_ui(std::make_unique<Ui::FlightScreen>()), m_game(game), m_dialogs(dialogs),
      m_scene(SpriteSheets::embedded()), m_tickTimer(kTickMs),
      m_levelFile(QString::fromLatin1(kLevelFileName)), m_seedSource(clockSeed)
{
    m_ui->setupUi(this);
    finishDesign();
    setWindowIcon(QIcon(QPixmap::fromImage(gameIcon())));
    m_ui->creditLabel->adjustSize(); // the credit line is as wide as its text
    // Nothing on this screen takes the keyboard: every key comes to the window.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_KeyCompression, false); // every key-down is a push

    m_ui->playfield->setSource(&m_scene.buffer(), toQRect(kPresentedBand));

    connect(&m_tickTimer, &Timer::timeout, this, &FlightScreen::tick);
    for (Shape *square : statusSquares(*m_ui))
        connect(square, &Shape::mouseDown, this, &FlightScreen::explainStatusSquares);
    connect(m_ui->turboIndicator, &Shape::mouseDown, this, &FlightScreen::explainTurboIndicator);
}

FlightScreen::~FlightScreen() = default;

void FlightScreen::showing()
{
    setFocus();
    m_levelReady = false;
    m_playbackPaused = false;
    m_tickTimer.setEnabled(true);
    // The level start runs before the first paint, so that paint already shows the new level,
    // never the last frame, caption or gauges of the one before.
    runLevelStart();
}

void FlightScreen::hiding()
{
    m_tickTimer.setEnabled(false);
    stopFlight({Outcome::None, m_ticksFlown, false});
}

void FlightScreen::closing()
{
    stopFlight({Outcome::None, m_ticksFlown, false});
    emit exitRequested(); // the window then hides, which stops the timer
}

void FlightScreen::playBack(std::vector<KeyPress> presses, int32_t maxTicks)
{
    m_playback = Playback{std::move(presses), maxTicks, 0};
}

void FlightScreen::playTape(const Tape &tape)
{
    m_game = Game(tapeRecord(tape));
    setLevelMap(tape.map);
    setSeedSource([seed = tape.seed] { return seed; });
    playBack(tape.presses, ticksToFly(tape.ending));
}

void FlightScreen::setPlaybackPaused(bool paused)
{
    if (!m_playback || paused == m_playbackPaused)
        return;
    m_playbackPaused = paused;
    m_tickTimer.setEnabled(!paused && m_flying);
    emit playbackPausedChanged(paused);
}

void FlightScreen::stepPlayback()
{
    if (m_playback && m_playbackPaused)
        tick();
}

void FlightScreen::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // While paused or ended, the last frame stays on the screen.
    if (!m_levelFileReportDue && !m_tickTimer.isEnabled() && !m_ui->playfield->hasFrame())
        m_ui->playfield->present();
}

void FlightScreen::runLevelStart()
{
    startLevelInGame();
    showLevelParameters();
    if (m_levelRead.kind == LevelReadResult::Kind::Loaded) {
        m_scene.drawLevel(m_game.flight());
        m_ui->playfield->present();
        finishLevelStart();
        m_ticksFlown = 0;
        m_flying = true;
        if (m_playback)
            m_playback->next = 0;
        emit flightStarted(m_seed);
        return;
    }
    // The box that reports the file must not open inside the show event: it opens as soon as
    // the showing is over, or at the first tick or key if one comes before. Once per showing,
    // also when a paint comes while the box is open.
    m_levelFileReportDue = true;
    QMetaObject::invokeMethod(this, &FlightScreen::reportLevelFile, Qt::QueuedConnection);
}

void FlightScreen::startLevelInGame()
{
    m_seed = m_seedSource();
    if (m_levelMap) {
        m_game.startLevelOnMap(*m_levelMap, m_seed);
        m_levelRead = {};
    } else {
        m_levelRead = m_game.startLevel(m_levelFile.toStdString(), m_seed);
    }
}

// The caption and gauges of the level's parameters, shown also when its map cannot be read.
void FlightScreen::showLevelParameters()
{
    const Flight &flight = m_game.flight();
    setWindowTitle(levelCaption(flight.level));
    m_ui->fuelGauge->setForeColor(kColorGreen);
    if (const auto turbo = turboIndicator(flight.fuelGrade)) {
        m_ui->turboIndicator->setBrushColor(turbo->fill);
        m_ui->turboStateLabel->setText(QString::fromLatin1(turbo->text));
    }
    m_ui->fuelGauge->setProgress(flight.fuel);
    m_ui->shieldGauge->setProgress(flight.shield);
    m_ui->shieldGauge->setForeColor(kColorGreen);
}

void FlightScreen::reportLevelFile()
{
    if (!m_levelFileReportDue)
        return;
    m_levelFileReportDue = false;
    m_tickTimer.setEnabled(false);
    switch (m_levelRead.kind) {
    case LevelReadResult::Kind::Missing:
        m_dialogs.showMessage(this, missingLevelFileText());
        emit exitRequested();
        finishLevelStart();
        break;
    case LevelReadResult::Kind::IoError:
        // Back to the briefing with nothing offered and the level unchanged; Continue reads the
        // file afresh. The ticks must not fly a half-read map meanwhile.
        m_dialogs.ioError(this, levelFileErrorText());
        m_game.abandonLevel();
        emit levelAbandoned();
        break;
    case LevelReadResult::Kind::Loaded:
        break;
    }
}

// The looked-up file by the game's old words; a file the player named by its name, and why.
QString FlightScreen::missingLevelFileText() const
{
    if (m_levelFileOrigin == LevelFileOrigin::LookedUp)
        return QStringLiteral("The Talvo.dat is missing, Talvo will terminate!");
    const QString reason = QFileInfo(m_levelFile).isDir() ? QStringLiteral("it is a directory")
                                                          : QStringLiteral("no such file");
    return QStringLiteral("The level file %1 cannot be read: %2. Talvo will terminate!")
        .arg(m_levelFile, reason);
}

QString FlightScreen::levelFileErrorText() const
{
    const QString message = QString::fromStdString(m_levelRead.message);
    if (m_levelFileOrigin == LevelFileOrigin::LookedUp)
        return message;
    return QStringLiteral("The level file %1 cannot be read: %2").arg(m_levelFile, message);
}

void FlightScreen::finishLevelStart()
{
    m_levelReady = true;
    showUpgrades(statusSquares(*m_ui), m_game.record().grades());
    if (!m_tickTimer.isEnabled() && !m_ui->playfield->hasFrame())
        m_ui->playfield->present();
}

void FlightScreen::keyPressEvent(QKeyEvent *event)
{
    keyDown(event->key());
    // Left unconsumed, as designed; nothing else on this screen acts on keys.
    event->ignore();
}

void FlightScreen::keyDown(int qtKey)
{
    reportLevelFile();
    if (!m_playback) {
        landKey(qtKey);
    } else if (qtKey == Qt::Key_Escape) {
        m_tickTimer.setEnabled(false);
        stopFlight({Outcome::None, m_ticksFlown, false});
        emit exitRequested();
    } else if (qtKey == Qt::Key_Space) {
        setPlaybackPaused(!m_playbackPaused);
    } else if (qtKey == Qt::Key_Period) {
        stepPlayback();
    }
}

// A key as the flight takes it, the player's or a recorded one.
void FlightScreen::landKey(int qtKey)
{
    if (qtKey == Qt::Key_Escape) {
        if (m_flying)
            emit keyLanded({m_ticksFlown, kRecordedEscape});
        if (m_game.quitAllowed()) {
            stopFlight({Outcome::None, m_ticksFlown, true});
            emit exitRequested();
        }
    } else if (const auto direction = arrowDirection(qtKey)) {
        if (m_flying)
            emit keyLanded({m_ticksFlown, recordedKeyCode(*direction)});
        if (m_game.push(*direction))
            showFuel();
    }
}

// The recorded presses due before the coming tick land; false when the played-back flight is over
// instead: its last tick run, or its Escape landed.
bool FlightScreen::landRecordedPresses()
{
    Playback &playback = *m_playback;
    if (m_ticksFlown >= playback.maxTicks) {
        m_tickTimer.setEnabled(false);
        stopFlight({Outcome::None, m_ticksFlown, false});
        emit exitRequested();
        return false;
    }
    for (; playback.next < playback.presses.size() &&
           playback.presses[playback.next].tick <= m_ticksFlown;
         ++playback.next) {
        landKey(qtKeyForRecorded(playback.presses[playback.next].keyCode));
        if (!m_flying)
            return false;
    }
    return true;
}

void FlightScreen::stopFlight(const FlightRun &run)
{
    if (!m_flying)
        return;
    m_flying = false;
    emit flightStopped(run);
}

void FlightScreen::tick()
{
    if (m_levelFileReportDue) {
        reportLevelFile();
        return;
    }
    if (!m_levelReady || !m_flying)
        return;
    if (m_playback && !landRecordedPresses())
        return;
    const TickResult tick = m_game.tick();
    ++m_ticksFlown;
    showShield();
    m_scene.composeTickFrame(m_game.flight());
    // Only what changed goes to the screen; the rest of the band already shows it.
    for (const Rect &changed : m_scene.changedRects())
        m_ui->playfield->present(toQRect(changed));
    if (tick.outcome != Outcome::None)
        endLevel(tick.outcome);
}

void FlightScreen::showFuel()
{
    m_ui->fuelGauge->setProgress(m_game.flight().fuel);
    m_ui->fuelGauge->setForeColor(gaugeColor(m_game.flight().fuel));
}

void FlightScreen::showShield()
{
    m_ui->shieldGauge->setProgress(m_game.flight().shield);
    m_ui->shieldGauge->setForeColor(gaugeColor(m_game.flight().shield));
}

void FlightScreen::endLevel(Outcome outcome)
{
    m_tickTimer.setEnabled(false);
    stopFlight({outcome, m_ticksFlown, false});
    const QString level = QString::number(m_game.flight().level);
    switch (outcome) {
    case Outcome::Lost:
        m_dialogs.showMessage(this, QStringLiteral("level ") + level + QStringLiteral(" failed."));
        break;
    case Outcome::Won:
        m_dialogs.showMessage(this,
                              QStringLiteral("level ") + level + QStringLiteral(" completed."));
        break;
    case Outcome::Completed:
        m_dialogs.showMessage(this, QStringLiteral("Well done! You have completed the game!"));
        break;
    case Outcome::None:
        return;
    }
    emit levelEnded(outcome);
}

void FlightScreen::explainStatusSquares()
{
    m_tickTimer.setEnabled(false);
    m_dialogs.information(this, QStringLiteral("Upgrade-status indicator"));
    m_tickTimer.setEnabled(true);
}

void FlightScreen::explainTurboIndicator()
{
    m_tickTimer.setEnabled(false);
    m_dialogs.information(this, QStringLiteral("turbo indicator"));
    m_tickTimer.setEnabled(true);
}

} // namespace talvo
