// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit2.h"

#include "caption.h"
#include "model/campaign.h"
#include "model/level.h"
#include "model/levelfile.h"
#include "model/levelparams.h"
#include "model/thrust.h"
#include "render/scene.h"
#include "statussquares.h"
#include "toolkit/application.h"
#include "toolkit/dialogs.h"
#include "toolkit/keys.h"
#include "ui_unit2.h"
#include "unit1.h"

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

QString levelText(int32_t level)
{
    return QString::number(level);
}

} // namespace

TForm2::TForm2(Application &application, Dialogs &dialogs, QWidget *parent)
    : Form(parent), m_ui(std::make_unique<Ui::TForm2>()), m_application(application),
      m_dialogs(dialogs), m_scene(SpriteSheets::embedded()), m_timer1(kTickMs),
      m_levelFile(QString::fromLatin1(kLevelFileName)), m_seedSource(clockSeed)
{
    m_ui->setupUi(this);
    finishDesign();
    setWindowIcon(QIcon(QPixmap::fromImage(gameIcon())));
    m_ui->Label6->adjustSize(); // the credit line is as wide as its text
    // Nothing on this screen takes the keyboard: every key comes to the form.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_KeyCompression, false); // every key-down is a push

    // The pictures live with the form, as its hidden image controls.
    const SpriteSheets sheets = SpriteSheets::embedded();
    m_ui->imgMAIN->setPixmap(QPixmap::fromImage(sheets.white));
    m_ui->imgBAKGRUND26->setPixmap(QPixmap::fromImage(sheets.tiles));
    m_ui->imgVESSEL26->setPixmap(QPixmap::fromImage(sheets.vessel));
    m_ui->imgbot20->setPixmap(QPixmap::fromImage(sheets.bots));

    m_ui->PaintBox->setSource(&m_scene.buffer(), toQRect(kPresentedBand));

    connect(&m_timer1, &Timer::timeout, this, &TForm2::Timer1Timer);
    for (Shape *square : statusSquares(*m_ui))
        connect(square, &Shape::mouseDown, this, &TForm2::prMESS2);
    connect(m_ui->Shape11, &Shape::mouseDown, this, &TForm2::Shape11MouseDown);

    // Creation: the flag and the level cleared, the bitmaps made (the scene), the map cleared.
    bLEVELREADY = 0;
    m_game.iLEVEL = 0;
    m_game.aMAP.fill(0);
}

TForm2::~TForm2() = default;

void TForm2::clearStatusSquares()
{
    clearSquares(statusSquares(*m_ui));
}

void TForm2::FormShow()
{
    setFocus();
    bLEVELREADY = 0;
    m_timer1.setEnabled(true);
    // The level start runs before the first paint, so that paint already shows the new level,
    // never the last frame, caption or gauges of the one before.
    runLevelStart();
}

void TForm2::FormHide()
{
    m_timer1.setEnabled(false);
}

void TForm2::FormClose()
{
    m_application.terminate(); // the window then hides, which stops the timer
}

void TForm2::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    FormPaint();
}

void TForm2::FormPaint()
{
    // While paused or ended, the last frame stays on the screen.
    if (!m_levelFileReportDue && !m_timer1.isEnabled() && !m_ui->PaintBox->hasFrame())
        m_ui->PaintBox->present();
}

void TForm2::runLevelStart()
{
    const CampaignRecord &record = m_form1->record();

    prLEVELPARAMS(m_game, record);
    setWindowTitle(levelCaption(record));
    m_ui->ggFUEL->setForeColor(clGreen);
    if (const auto turbo = turboIndicator(record.fuelGrade)) {
        m_ui->Shape11->setBrushColor(turbo->fill);
        m_ui->Label8->setText(QString::fromLatin1(turbo->text));
        m_form1->setTurboHintVisible(turbo->hintVisible);
    }
    m_ui->ggFUEL->setProgress(m_game.iFUEL);
    m_ui->ggSHIELD->setProgress(m_game.iSHIELD);
    m_ui->ggSHIELD->setForeColor(clGreen);

    if (prGETFROMFILE())
        finishLevelStart();
}

bool TForm2::prGETFROMFILE()
{
    const QByteArray path = m_levelFile.toLocal8Bit();
    m_levelRead = readLevel(path.constData(), m_game.iLEVEL, m_game.aMAP);
    if (m_levelRead.kind == LevelReadResult::Kind::Loaded) {
        prINISCREEN();
        return true;
    }
    // The box that reports the file must not open inside the show event: it opens as soon as
    // the showing is over, or at the first tick or key if one comes before. Once per showing,
    // also when a paint comes while the box is open.
    m_levelFileReportDue = true;
    QMetaObject::invokeMethod(this, &TForm2::reportLevelFile, Qt::QueuedConnection);
    return false;
}

void TForm2::reportLevelFile()
{
    if (!m_levelFileReportDue)
        return;
    m_levelFileReportDue = false;
    m_timer1.setEnabled(false);
    switch (m_levelRead.kind) {
    case LevelReadResult::Kind::Missing:
        m_dialogs.showMessage(this,
                              QStringLiteral("The Talvo.dat is missing, Talvo will terminate!"));
        m_application.terminate();
        finishLevelStart();
        break;
    case LevelReadResult::Kind::IoError:
        // Back to the briefing with nothing offered and the level unchanged; Continue reads the
        // file afresh. The ticks must not fly a half-read map meanwhile.
        m_dialogs.ioError(this, QString::fromStdString(m_levelRead.message));
        m_form1->record().hitMarker = true;
        m_form1->storeRecord();
        swapToBriefing();
        break;
    case LevelReadResult::Kind::Loaded:
        break;
    }
}

void TForm2::finishLevelStart()
{
    bLEVELREADY = 1;
    colourStatusSquares();
    if (!m_timer1.isEnabled() && !m_ui->PaintBox->hasFrame())
        m_ui->PaintBox->present();
}

void TForm2::prINISCREEN()
{
    placeStartAndBots(m_game, m_seedSource());
    m_scene.drawLevel(m_game);
    m_ui->PaintBox->present();
}

void TForm2::colourStatusSquares()
{
    const CampaignRecord &record = m_form1->record();
    const StatusSquares squares = statusSquares(*m_ui);
    for (Upgrade kind : {Upgrade::Sensor, Upgrade::Shield, Upgrade::Fuel})
        lightSquare(squares, statusSquare(record, kind));
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(virtualKeyCode(event->key()));
    // Left unconsumed, as designed; nothing else on this screen acts on keys.
    event->ignore();
}

void TForm2::FormKeyDown(int32_t key)
{
    reportLevelFile();
    const ThrustFlags flags =
        prTHRUST(key, m_game.iDX, m_game.iDY, m_game.iFUEL, m_game.iFUELCOST, m_game.iFUELGRADE);
    if (flags.quit)
        m_application.terminate();
    if (flags.handled) {
        m_ui->ggFUEL->setProgress(m_game.iFUEL);
        m_ui->ggFUEL->setForeColor(fuelColor(m_game.iFUEL));
    }
}

void TForm2::Timer1Timer()
{
    if (m_levelFileReportDue) {
        reportLevelFile();
        return;
    }
    if (bLEVELREADY == 0)
        return;
    const TickResult tick = flightTick(m_game, m_form1->record());
    showShield();
    m_scene.composeTickFrame(m_game);
    // Only what changed goes to the screen; the rest of the band already shows it.
    for (const Rect &changed : m_scene.changedRects())
        m_ui->PaintBox->present(toQRect(changed));
    if (tick.outcome != Outcome::None)
        endLevel(tick.outcome);
}

void TForm2::showShield()
{
    m_ui->ggSHIELD->setProgress(m_game.iSHIELD);
    m_ui->ggSHIELD->setForeColor(m_game.shieldColor);
}

void TForm2::endLevel(Outcome outcome)
{
    CampaignRecord &record = m_form1->record();
    m_timer1.setEnabled(false);
    levelEndBeforeSwap(record, outcome);
    m_form1->storeRecord();
    switch (outcome) {
    case Outcome::Lost:
        m_dialogs.showMessage(this, QStringLiteral("level ") + levelText(m_game.iLEVEL) +
                                        QStringLiteral(" failed."));
        m_form1->setBriefingMode(BriefingMode::LevelLost);
        break;
    case Outcome::Won:
        m_dialogs.showMessage(this, QStringLiteral("level ") + levelText(m_game.iLEVEL) +
                                        QStringLiteral(" completed."));
        m_form1->setBriefingMode(BriefingMode::LevelWon);
        break;
    case Outcome::Completed:
        m_dialogs.showMessage(this, QStringLiteral("Well done! You have completed the game!"));
        m_form1->setBriefingMode(BriefingMode::GameCompleted);
        break;
    case Outcome::None:
        return;
    }
    swapToBriefing();
    levelEndAfterSwap(m_game, record, outcome);
    m_form1->storeRecord();
}

void TForm2::swapToBriefing()
{
    m_form1->show();
    hide();
}

void TForm2::prMESS2()
{
    m_timer1.setEnabled(false);
    m_dialogs.information(this, QStringLiteral("Upgrade-status indicator"));
    m_timer1.setEnabled(true);
}

void TForm2::Shape11MouseDown()
{
    m_timer1.setEnabled(false);
    m_dialogs.information(this, QStringLiteral("turbo indicator"));
    m_timer1.setEnabled(true);
}

} // namespace talvo
