// SPDX-License-Identifier: GPL-3.0-or-later
#include "editorwindow.h"

#include "editorhelp.h"
#include "layoutmemory.h"
#include "levelanalysis/curvefindings.h"
#include "levellist.h"
#include "levelpictures/playtestpicture.h"
#include "mapview.h"
#include "model/tiles.h"
#include "palette.h"
#include "proofpanel.h"
#include "tilewords.h"
#include "ui_editorwindow.h"
#include "wording.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>

namespace talvo::editor {

namespace {

// Runs the editor's main window around one document and one selected slot. Finished edits end in
// levelChanged, which refreshes the list, restarts the proof and has the recovery copy kept. The
// proof's answers arrive later as signals, carrying or asking for the map they judged, because the
// level on screen may have changed meanwhile. Another set comes in through adopt, which resets
// whatever belonged to the old one. A test flight or a watched tape disables the window until its
// ended signal.
const QString kProgramName = QStringLiteral("Talvo Level Editor");
const QString kNewSetName = QStringLiteral("New level set");
constexpr int32_t kPickMessageMilliseconds = 3000;

// Why a pad placed with its top-left tile at `spot` was not put down.
QString padDoesNotFit(const Brush &brush, Spot spot)
{
    return QStringLiteral("The %1 does not fit at column %2, row %3: its four tiles go right of "
                          "and below the one clicked, inside the map and below the hidden row 0.")
        .arg(brush.kind == Brush::Kind::StartPad ? QStringLiteral("start pad")
                                                 : QStringLiteral("goal pad"))
        .arg(spot.column)
        .arg(spot.row);
}

// The first message stands for the whole check in the level's verdict; no value means that the
// check found no problem.
std::optional<std::string> firstProblem(const CheckFindings &findings)
{
    if (findings.problems.empty())
        return std::nullopt;
    return findings.problems.front().message;
}

} // namespace

EditorWindow::EditorWindow(EditorDialogs &dialogs, QWidget *parent)
    : EditorWindow(dialogs, levels::playerProfiles(), parent)
{}

// The recovery keeper gets a function for the path rather than the path itself, since adopt gives
// the set a new location whenever another one comes in.
EditorWindow::EditorWindow(EditorDialogs &dialogs, std::vector<levels::Profile> players,
                           QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::EditorWindow>()), m_dialogs(dialogs),
      m_files(*this, dialogs, m_document, m_verdicts),
      m_recovery(m_document, [this] { return m_files.path(); }), m_proof(std::move(players)),
      m_flight(dialogs), m_watch(dialogs)
{
    // The order of these steps matters. setupUi creates the widgets the rest works on, and layOut
    // makes the map view that connectViewActions and connectPanels connect to. The palette and the
    // level list must also exist before connectPanels, and the palette before giveActionsIcons
    // takes tile pictures from it.
    m_ui->setupUi(this);
    layOut();
    m_palette =
        new Palette(*m_ui->paletteList, *m_ui->codeSpin, *m_ui->codeButton, devicePixelRatioF());
    m_levelList = new LevelList(*m_ui->levelList);
    m_proofPanel = std::make_unique<ProofPanel>(*m_ui, m_proof.players());
    connectFileActions();
    connectEditActions();
    connectViewActions();
    connectPanels();
    // The checked tool action and the palette are brought in line with the tool and brush the
    // window starts with.
    setTool(Tool::Paint);
    m_palette->showBrush(m_brush);
    giveActionsIcons();
    statusBar()->addPermanentWidget(m_zoomLabel = new QLabel);
    // Asks for the zoom the view already has, which fills in the label and enables the zoom
    // actions. The label must exist by now, as zoomTo writes to it.
    zoomTo(m_mapView->zoom(), std::nullopt);
    // Comes last because adopt selects level 0 and starts its proof, which needs the panels above
    // and whose answers need the connections.
    adopt(LevelDocument(), {}, kNewSetName, true);
}

// Defined here because destroying the unique_ptr members needs the complete types, which this
// file's includes provide.
EditorWindow::~EditorWindow() = default;

void EditorWindow::layOut()
{
    m_mapView = new MapView;
    // As large as the screen has room for, the map twice its size where it fits.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        m_mapView->setZoom(room.width() >= 1900 ? 2 : 1);
        // On a screen with 1366 by 768 pixels available this gives 1300 by 720: the width is
        // capped at 1300, and the height is 768 less the 48 left for the title bar.
        resize(std::min(room.width() >= 1900 ? 1900 : 1300, room.width() - 20),
               // Room under the window manager's title bar, so the status bar stays on screen.
               std::min(room.width() >= 1900 ? 1100 : 780, room.height() - 48));
    }
    // The scroll area takes ownership of the map view, which was made without a parent.
    m_ui->mapScroll->setWidget(m_mapView);
    // The map takes what room there is; the palette and the proof share the side.
    m_ui->mainSplitter->setStretchFactor(1, 1);
    // Spare height in the side column goes to its first pane; the second keeps its size.
    m_ui->sideSplitter->setStretchFactor(0, 1);
    m_ui->sideSplitter->setStretchFactor(1, 0);
    // The list as narrow as its text allows, the side as wide as its table needs; the map the
    // rest, which on a screen 1280 pixels wide is all of it at its own size.
    constexpr int32_t kSideWidth = 330;
    const int32_t listWidth = m_ui->levelList->minimumSizeHint().width();
    // With a window 1300 wide and a list of 180, the map gets 1300 - 180 - 330 = 790.
    m_ui->mainSplitter->setSizes({listWidth, width() - listWidth - kSideWidth, kSideWidth});
    // Runs after the default sizes are set, so that a layout kept by closeEvent can replace them.
    restoreLayout(*this, *m_ui->mainSplitter, *m_ui->sideSplitter, *m_mapView);
}

void EditorWindow::connectFileActions()
{
    connect(m_ui->actionNew, &QAction::triggered, this, [this] {
        // newSet replaces the document without asking, so unsaved edits have to be settled first;
        // when that fails, nothing changes.
        if (m_files.settleUnsaved())
            newSet();
    });
    connect(m_ui->actionOpen, &QAction::triggered, this, &EditorWindow::openChosenFile);
    // The menu is filled each time it opens, so it shows the recent files as they are then.
    connect(m_ui->recentMenu, &QMenu::aboutToShow, this, &EditorWindow::fillRecentMenu);
    connect(m_ui->actionSave, &QAction::triggered, &m_files, &SetFiles::save);
    connect(m_ui->actionSaveAs, &QAction::triggered, &m_files, &SetFiles::saveAs);
    connect(m_ui->actionImportLevel, &QAction::triggered, this, &EditorWindow::importLevel);
    connect(m_ui->actionExportLevel, &QAction::triggered, this,
            [this] { m_files.exportLevel(m_slot); });
    connect(m_ui->actionPlayInGame, &QAction::triggered, &m_files, &SetFiles::playInGame);
    connect(m_ui->actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(&m_files, &SetFiles::statusMessage, this, &EditorWindow::showStatus);
    // A save can change both the name and the modified state in the title, and the recovery copy
    // is kept again to match.
    connect(&m_files, &SetFiles::saved, this, [this] {
        updateTitle();
        m_recovery.keep();
    });
}

void EditorWindow::connectEditActions()
{
    m_ui->actionRedo->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    connect(m_ui->actionUndo, &QAction::triggered, this, &EditorWindow::undo);
    connect(m_ui->actionRedo, &QAction::triggered, this, &EditorWindow::redo);
    connect(m_ui->actionPaint, &QAction::triggered, this, [this] { setTool(Tool::Paint); });
    connect(m_ui->actionFill, &QAction::triggered, this, [this] { setTool(Tool::Fill); });
    connect(m_ui->actionPick, &QAction::triggered, this, [this] { setTool(Tool::Pick); });
    connect(m_ui->actionMoveLevelUp, &QAction::triggered, this, [this] { moveLevel(-1); });
    connect(m_ui->actionMoveLevelDown, &QAction::triggered, this, [this] { moveLevel(1); });
    connect(m_ui->actionFly, &QAction::triggered, this, &EditorWindow::fly);
    // At either end these ask for slot -1 or for the level count, and selectLevel ignores both.
    connect(m_ui->actionPreviousLevel, &QAction::triggered, this,
            [this] { selectLevel(m_slot - 1); });
    connect(m_ui->actionNextLevel, &QAction::triggered, this, [this] { selectLevel(m_slot + 1); });
}

void EditorWindow::connectViewActions()
{
    // On many keyboards the plus sign is Shift and the equals key, so Ctrl+= lets the same key
    // zoom in without Shift.
    m_ui->actionZoomIn->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    // Set before toggled is connected below, because showLevel reads the selected level and adopt
    // has not chosen one yet.
    m_ui->actionShowRoute->setChecked(true);
    connect(m_ui->actionZoomIn, &QAction::triggered, this,
            [this] { zoomTo(m_mapView->zoom() + 1, std::nullopt); });
    connect(m_ui->actionZoomOut, &QAction::triggered, this,
            [this] { zoomTo(m_mapView->zoom() - 1, std::nullopt); });
    connect(m_ui->actionShowGrid, &QAction::toggled, m_mapView, &MapView::setGrid);
    connect(m_ui->actionShowRoute, &QAction::toggled, this, &EditorWindow::showLevel);
    connect(m_ui->actionShowHeatMap, &QAction::toggled, this, &EditorWindow::showLevel);
    connect(m_ui->actionHowTo, &QAction::triggered, this,
            [this] { m_dialogs.information(this, howToText()); });
    // The actions are collected each time the text is asked for, so it reflects the shortcuts they
    // have then.
    connect(m_ui->actionShortcuts, &QAction::triggered, this,
            [this] { m_dialogs.information(this, shortcutsText(findChildren<QAction *>())); });
    connect(m_ui->actionAbout, &QAction::triggered, this,
            [this] { m_dialogs.information(this, aboutText()); });
}

void EditorWindow::connectPanels()
{
    connect(m_palette, &Palette::brushChosen, this, &EditorWindow::setBrush);
    connect(m_levelList, &LevelList::chosen, this, &EditorWindow::selectLevel);
    // Levels the list reports as unjudged are checked in the background, and the answers return
    // through levelChecked to noteLevelChecked.
    connect(m_levelList, &LevelList::unjudged, &m_proof, &ProofRunner::checkInBackground);
    connect(m_ui->gradesCombo, &QComboBox::currentIndexChanged, this, &EditorWindow::startProof);
    // editingFinished waits for Enter or for the box to lose the focus, so typing 250 does not
    // start proofs with 2 and 25 flights on the way.
    connect(m_ui->flightsSpin, &QSpinBox::editingFinished, this, &EditorWindow::startProof);

    connect(m_mapView, &MapView::pressed, this, &EditorWindow::mapPressed);
    connect(m_mapView, &MapView::dragged, this, &EditorWindow::mapDragged);
    connect(m_mapView, &MapView::released, this, &EditorWindow::mapReleased);
    connect(m_mapView, &MapView::hovered, this, &EditorWindow::showHover);
    // The view only asks for a zoom; going through zoomTo keeps the label, the actions and the
    // scroll position in step with it.
    connect(m_mapView, &MapView::zoomRequested, this,
            [this](int32_t steps, QPoint around) { zoomTo(m_mapView->zoom() + steps, around); });

    connect(&m_proof, &ProofRunner::checked, this, &EditorWindow::noteFindings);
    connect(&m_proof, &ProofRunner::levelChecked, this, &EditorWindow::noteLevelChecked);
    connect(
        &m_proof, &ProofRunner::playtestProgress, this,
        [this](const std::vector<PlayerTally> &players) { m_proofPanel->showPlaytest(players); });
    connect(&m_proof, &ProofRunner::playtestFinished, this, &EditorWindow::notePlaytestEnd);

    connect(&m_flight, &TestFlight::ended, this, &EditorWindow::flightEnded);
    connect(m_ui->watchButton, &QPushButton::clicked, this, &EditorWindow::watchLoss);
    connect(m_ui->lossList, &QListWidget::itemActivated, this, &EditorWindow::watchLoss);
    connect(&m_watch, &LossWatch::ended, this, &EditorWindow::watchEnded);
    connect(m_ui->actionWatchFlight, &QAction::triggered, this, &EditorWindow::watchTestFlight);
    connect(m_ui->actionPlaytestSet, &QAction::triggered, this, &EditorWindow::openSetCurve);
    connect(&m_proof, &ProofRunner::setLevelPlaytested, this,
            [this](int32_t slot, const TileMap &map, const levels::PlaytestResult &result) {
                // The map that was flown is noted with its result, so that showSetCurve can later
                // tell whether the level was edited since.
                m_setCurve.note(slot, map, result);
                showSetCurve();
            });
    connect(&m_proof, &ProofRunner::setProgress, this,
            [this](int32_t ended, int32_t levels, int32_t flown, int32_t planned) {
                // The window exists only once openSetCurve has made it, so each of these handlers
                // checks for it.
                if (m_setWindow)
                    m_setWindow->showProgress(ended, levels, flown, planned);
            });
    connect(&m_proof, &ProofRunner::setPlaytestEnded, this, [this] {
        if (m_setWindow)
            m_setWindow->showRunning(false);
    });
    connect(m_ui->actionSaveFlightTape, &QAction::triggered, this, [this] {
        // The proposed name uses the level stored in the tape, since another level may have been
        // selected after the flight.
        if (m_flight.tape())
            m_files.saveTape(
                *m_flight.tape(),
                QStringLiteral("level%1-test-flight.tape").arg(m_flight.tape()->level));
    });
}

void EditorWindow::giveActionsIcons()
{
    // The desktop's icons where its theme has them, the style's own otherwise; the text stays
    // beside each in the toolbar.
    const auto use = [this](QAction *action, const char *themeName,
                            QStyle::StandardPixmap fallback) {
        action->setIcon(
            QIcon::fromTheme(QString::fromLatin1(themeName), style()->standardIcon(fallback)));
    };
    use(m_ui->actionOpen, "document-open", QStyle::SP_DialogOpenButton);
    use(m_ui->actionSave, "document-save", QStyle::SP_DialogSaveButton);
    use(m_ui->actionUndo, "edit-undo", QStyle::SP_ArrowBack);
    use(m_ui->actionRedo, "edit-redo", QStyle::SP_ArrowForward);
    use(m_ui->actionFly, "media-playback-start", QStyle::SP_MediaPlay);
    use(m_ui->actionPlayInGame, "applications-games", QStyle::SP_ComputerIcon);
    use(m_ui->actionHowTo, "help-contents", QStyle::SP_DialogHelpButton);
    // The tools show the game's own tiles: a wall to paint, a block to fill, a beacon to pick.
    m_ui->actionPaint->setIcon(m_palette->tileIcon(2));
    m_ui->actionFill->setIcon(m_palette->tileIcon(kTileGreyFloor));
    m_ui->actionPick->setIcon(m_palette->tileIcon(kTileBeacon));
    m_ui->toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// ---- The set ----

void EditorWindow::adopt(LevelDocument document, const QString &path, const QString &name,
                         bool writable)
{
    // The proof is stopped before the document is replaced, so it does not go on with a level of
    // the old set.
    m_proof.stop();
    m_document = std::move(document);
    m_files.setLocation(path, name, writable);
    // Verdicts and curve describe the old set's levels and would otherwise be shown against the
    // new ones.
    m_verdicts.clear();
    m_setCurve.clear();
    // A set window that is open stays open, but shows no run and no progress from the old set.
    if (m_setWindow) {
        m_setWindow->showRunning(false);
        m_setWindow->clearProgress();
    }
    // No level counts as selected while the list is rebuilt, because the old slot may not exist in
    // the new set. selectLevel then highlights the first one, which needs the list to be filled
    // already.
    m_slot = -1;
    showLevelList();
    selectLevel(0);
    updateTitle();
    showSetCurve();
}

void EditorWindow::newSet()
{
    adopt(LevelDocument(), {}, kNewSetName, true);
}

void EditorWindow::openInstalledCopy()
{
    const QString installed = installedLevelSet();
    // A missing installed set and one that yields no levels end the same way, with a new set.
    OpenedSet opened = installed.isEmpty() ? OpenedSet{} : readLevelSetFile(installed);
    if (opened.levels.empty()) {
        newSet();
        return;
    }
    // A copy: Save asks where, in the user's own directory.
    adopt(LevelDocument(std::move(opened.levels)), {},
          QStringLiteral("Copy of %1").arg(QFileInfo(installed).fileName()), false);
}

bool EditorWindow::openFile(const QString &path)
{
    std::optional<std::vector<TileMap>> levels = m_files.read(path);
    // The file is read before the person is asked about unsaved edits, so an unreadable one costs
    // no question and leaves the document alone. False therefore means either that the reading
    // failed or that the edits were not settled.
    if (!levels || !m_files.settleUnsaved())
        return false;
    const QFileInfo info(path);
    // Only a set that is really about to be opened enters the recent list.
    m_files.recent().add(path);
    adopt(LevelDocument(std::move(*levels)), info.absoluteFilePath(), info.fileName(),
          writableInPlace(path));
    return true;
}

void EditorWindow::openChosenFile()
{
    const QString path = m_files.chooseToOpen();
    if (!path.isEmpty())
        openFile(path);
}

void EditorWindow::fillRecentMenu()
{
    // Clearing first keeps the entries from piling up, since this runs at each opening of the
    // menu.
    m_ui->recentMenu->clear();
    const QStringList files = m_files.recent().files();
    for (const QString &file : files) {
        QAction *open = m_ui->recentMenu->addAction(QFileInfo(file).fileName());
        open->setToolTip(file);
        open->setStatusTip(file);
        // The path is captured by value, because the list it comes from is gone by the time the
        // entry is clicked.
        connect(open, &QAction::triggered, this, [this, file] {
            // The file may have been moved or deleted since it was listed; then the entry is
            // dropped and the open set stays as it is.
            if (!QFileInfo::exists(file)) {
                m_files.recent().remove(file);
                m_dialogs.showMessage(this, QStringLiteral("%1: no such file").arg(file));
                return;
            }
            openFile(file);
        });
    }
    if (files.isEmpty())
        m_ui->recentMenu->addAction(QStringLiteral("No level sets yet"))->setEnabled(false);
}

void EditorWindow::offerRecovery()
{
    std::optional<RecoveryKeeper::Recovered> recovered = RecoveryKeeper::offer(this, m_dialogs);
    if (!recovered)
        return;
    // Without a source the set comes in like a new one with no path. With one it keeps that
    // location and name, and whether it can be written there is found out afresh.
    if (recovered->source.isEmpty()) {
        adopt(std::move(recovered->document), {}, QStringLiteral("Recovered level set"), true);
    } else {
        adopt(std::move(recovered->document), recovered->source,
              QFileInfo(recovered->source).fileName(), writableInPlace(recovered->source));
    }
    // adopt leaves the recovery copy alone, so the recovered set is kept here at once instead of
    // waiting for the first edit.
    m_recovery.keep();
}

// ---- What the window shows ----

void EditorWindow::showLevelList()
{
    m_levelList->show(m_document, m_slot, m_verdicts);
}

void EditorWindow::selectLevel(int32_t slot)
{
    if (slot < 0 || slot >= m_document.levelCount())
        return;
    // An open stroke belongs to the level being left and must end before the slot changes.
    m_document.endStroke();
    m_slot = slot;
    m_levelList->highlight(slot);
    // A fill that was begun had its first corner on the old level, so both the corner and its
    // rubber band go.
    m_fillFrom.reset();
    m_mapView->setRubberBand(std::nullopt);
    // startProof also draws the newly selected level, so no separate showLevel is needed.
    startProof();
    updateActions();
}

void EditorWindow::showLevel()
{
    const TileMap &map = m_document.level(m_slot);
    // startProof clears the panel, so an edited level shows no route and no problems until its
    // check reports. During a stroke no new proof is started, so what is drawn then belongs to the
    // level as it was last given to the proof.
    const std::optional<CheckFindings> &findings = m_proofPanel->findings();
    QImage picture = m_canvas.picture(map, m_slot);
    if (m_ui->actionShowRoute->isChecked() && findings && findings->route)
        levels::drawRoute(picture, map, *findings->route);
    m_mapView->setPicture(picture);
    // Until the playtest has delivered a heat map there is no overlay, even with the action
    // checked, and a click on the map then still edits.
    m_mapView->setOverlayPicture(m_ui->actionShowHeatMap->isChecked() ? m_proofPanel->heatMap()
                                                                      : std::nullopt);
    m_mapView->setProblems(findings ? findings->problems : std::vector<Problem>{});
    m_mapView->setReachable(findings ? findings->reachable : std::vector<Spot>{});
    m_ui->heatLegend->setVisible(m_ui->actionShowHeatMap->isChecked());
}

void EditorWindow::levelChanged()
{
    // The list, the proof and the actions all read m_slot, so a caller that moves to another level
    // sets it before coming here.
    showLevelList();
    startProof();
    updateTitle();
    updateActions();
    showSetCurve();
    m_recovery.keepSoon();
}

void EditorWindow::updateTitle()
{
    // Qt replaces the [*] with its modified mark when setWindowModified is true and removes it
    // otherwise; without this placeholder the mark could not appear.
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(m_files.name(), kProgramName));
    setWindowModified(m_document.modified());
}

void EditorWindow::updateActions()
{
    m_ui->actionUndo->setEnabled(m_document.canUndo());
    m_ui->actionRedo->setEnabled(m_document.canRedo());
    m_ui->actionMoveLevelUp->setEnabled(m_slot > 0);
    // With ten levels, slot 9 gives 9 + 1 < 10, which is false, so the last level cannot move
    // down.
    m_ui->actionMoveLevelDown->setEnabled(m_slot + 1 < m_document.levelCount());
}

void EditorWindow::showHover(std::optional<Spot> spot)
{
    if (!spot) {
        statusBar()->clearMessage();
        return;
    }
    // The code is read from the document and not from the picture, so during a stroke the text
    // already follows the edit.
    const uint8_t code = m_document.tile(m_slot, *spot);
    statusBar()->showMessage(QStringLiteral("column %1, row %2: code %3, %4")
                                 .arg(spot->column)
                                 .arg(spot->row)
                                 .arg(code)
                                 .arg(tileName(code)));
}

void EditorWindow::showStatus(const QString &text, int32_t milliseconds)
{
    statusBar()->showMessage(text, milliseconds);
}

void EditorWindow::zoomTo(int32_t zoom, std::optional<QPoint> around)
{
    const int32_t before = m_mapView->zoom();
    m_mapView->setZoom(zoom);
    // The view can refuse a step beyond its limits, so the zoom is read back and everything below
    // works with what it really has.
    const int32_t after = m_mapView->zoom();
    if (around && after != before) {
        // The point under the pointer stays under it: the view grows around it.
        QScrollBar *horizontal = m_ui->mapScroll->horizontalScrollBar();
        QScrollBar *vertical = m_ui->mapScroll->verticalScrollBar();
        // Take the scroll bar at 100 and the pointer at x = 300, going from zoom 1 to 2. The point
        // lies 200 from the left edge. It moves to 600, the bar goes to 100 + 300 * 2 / 1 - 300 =
        // 400, and the point is again 200 from the edge. Multiplying before dividing keeps the
        // integer division from losing the ratio.
        horizontal->setValue(horizontal->value() + around->x() * after / before - around->x());
        vertical->setValue(vertical->value() + around->y() * after / before - around->y());
    }
    m_ui->actionZoomIn->setEnabled(after < MapView::kMaxZoom);
    m_ui->actionZoomOut->setEnabled(after > MapView::kMinZoom);
    m_zoomLabel->setText(QStringLiteral("Zoom %1\u00d7").arg(after));
}

// ---- Live proof ----

void EditorWindow::startProof()
{
    // What Fly said was about the level as it was.
    m_ui->flightLabel->clear();
    // The panel is emptied before the map is drawn, as showLevel would otherwise draw the old
    // findings over the new level.
    m_proofPanel->clear();
    showLevel();
    // The seed keeps its default, so proving an unchanged level again uses the same one.
    ProofRunner::Settings settings;
    // The first entry of the box means campaign grades; fly reads it the same way, so a test
    // flight and the proof use the same grades.
    settings.campaignGrades = m_ui->gradesCombo->currentIndex() == 0;
    settings.flights = m_ui->flightsSpin->value();
    m_proof.prove(m_document.level(m_slot), m_slot, settings);
}

void EditorWindow::noteFindings(const CheckFindings &findings)
{
    // Mid-drag the map on screen may have moved on: the verdict belongs to the level checked.
    m_verdicts.noteCheck(m_proof.subjectSlot(), m_proof.subject(), firstProblem(findings));
    // The panel takes the findings first, because showLevel reads them from there for the route
    // and the marks.
    m_proofPanel->showFindings(findings);
    showLevelList();
    showLevel();
}

void EditorWindow::noteLevelChecked(int32_t slot, const TileMap &map, const CheckFindings &findings)
{
    // The verdict is noted with the map that was checked, even if the level was edited meanwhile.
    m_verdicts.noteCheck(slot, map, firstProblem(findings));
    // The list is rebuilt only when the verdict is about the level as it stands. The slot is
    // tested first, since level() may only be asked for one that exists.
    if (slot < m_document.levelCount() && m_document.level(slot) == map)
        showLevelList();
}

void EditorWindow::notePlaytestEnd(const QuickPlaytestResult &result, const QImage &heatMap)
{
    // Goes before showLevel, which takes the heat map from the panel.
    m_proofPanel->finish(result, heatMap);
    // Nothing flown leaves the oracle's verdict unknown.
    const std::optional<size_t> oracle = levels::oracleIndex(m_proof.players());
    if (result.refused.empty() && oracle && result.players[*oracle].flights > 0) {
        // A single win among the flights is enough here: what is noted is whether the oracle won
        // at all, not how often.
        m_verdicts.noteOracle(m_proof.subjectSlot(), m_proof.subject(),
                              result.players[*oracle].wins > 0);
        showLevelList();
    }
    showLevel();
}

// ---- Editing ----

void EditorWindow::setBrush(const Brush &brush)
{
    m_brush = brush;
    m_palette->showBrush(brush);
    // Choosing a brush while picking means the person wants to use it. Fill stays on, so a tile
    // can be chosen for the next rectangle.
    if (m_tool == Tool::Pick)
        setTool(Tool::Paint);
}

void EditorWindow::setTool(Tool tool)
{
    // All three actions are set each time, so exactly one is checked, also when the current tool
    // is clicked again.
    m_tool = tool;
    m_ui->actionPaint->setChecked(tool == Tool::Paint);
    m_ui->actionFill->setChecked(tool == Tool::Fill);
    m_ui->actionPick->setChecked(tool == Tool::Pick);
}

void EditorWindow::mapPressed(Spot spot, Qt::MouseButton button)
{
    // Over the heat map a click chooses a flight lost there, and paints nothing.
    if (m_mapView->showsOverlay()) {
        if (button == Qt::LeftButton)
            showStatus(m_proofPanel->chooseLossAt(spot)
                           ? QStringLiteral("Chose a flight lost at column %1, row %2: Watch "
                                            "plays it")
                                 .arg(spot.column)
                                 .arg(spot.row)
                           : QStringLiteral("No flight was lost at column %1, row %2")
                                 .arg(spot.column)
                                 .arg(spot.row),
                       kPickMessageMilliseconds);
        // Returns for every button, so the right button picks no tile while the overlay is shown.
        return;
    }
    if (button == Qt::RightButton || m_tool == Tool::Pick) {
        const uint8_t code = m_document.tile(m_slot, spot);
        setBrush(Brush::pickedUp(code));
        // setBrush leaves Fill on, so a right click made with that tool needs this call to switch
        // to Paint.
        setTool(Tool::Paint);
        showStatus(QStringLiteral("Painting with code %1").arg(code), kPickMessageMilliseconds);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // Only a tile can fill a rectangle. With a pad as the brush, Fill falls through to the stroke
    // below and places the pad as Paint does.
    if (m_tool == Tool::Fill && m_brush.kind == Brush::Kind::Tile) {
        // Nothing is painted yet: the corner is remembered, the drag moves the rubber band, and
        // mapReleased fills.
        m_fillFrom = spot;
        m_mapView->setRubberBand(std::pair(spot, spot));
        return;
    }
    // The stroke stays open until the button comes up, so a whole drag is gathered in it and the
    // level is proved once, not at each tile.
    m_document.beginStroke(m_slot);
    // Whether a pad fits is not reported here, because its final place is decided in mapReleased.
    m_document.paint(spot, m_brush);
    showLevel();
}

void EditorWindow::mapDragged(Spot spot)
{
    if (m_fillFrom) {
        m_mapView->setRubberBand(std::pair(*m_fillFrom, spot));
        return;
    }
    // A pad stays where the press put it during the drag and is painted again on release. A drag
    // that began by picking a tile has no stroke and paints nothing.
    if (m_document.inStroke() && m_brush.kind == Brush::Kind::Tile) {
        m_document.paint(spot, m_brush);
        showLevel();
    }
}

void EditorWindow::mapReleased(Spot spot)
{
    // A click that picked a tile or chose a lost flight has no stroke to end.
    if (!m_fillFrom && !m_document.inStroke())
        return;
    // Stays true for tiles and fills, so only a pad can lead to the message at the end.
    bool padFits = true;
    if (m_fillFrom) {
        m_document.fill(m_slot, *m_fillFrom, spot, m_brush.code);
        m_fillFrom.reset();
        m_mapView->setRubberBand(std::nullopt);
    } else if (m_brush.kind != Brush::Kind::Tile && m_document.inStroke()) {
        // A pad goes where the button comes up.
        padFits = m_document.paint(spot, m_brush);
    }
    // The stroke has to be closed before levelChanged, which asks the document what can be undone
    // and whether it is modified.
    m_document.endStroke();
    // Runs even when the pad did not fit on release, as the press may already have put it
    // somewhere else.
    levelChanged();
    // Comes after levelChanged so that the text is the last one shown. A time of 0 leaves it in
    // the status bar until another message replaces it or the bar is cleared.
    if (!padFits)
        showStatus(padDoesNotFit(m_brush, spot), 0);
    else
        showHover(spot);
}

// Paints the given tiles with the current brush on the selected level as one stroke, and so starts
// one proof for all of them.
void EditorWindow::paintStroke(const std::vector<Spot> &spots)
{
    m_document.beginStroke(m_slot);
    for (const Spot spot : spots)
        m_document.paint(spot, m_brush);
    m_document.endStroke();
    levelChanged();
}

void EditorWindow::undo()
{
    // The document returns the slot that the undone edit concerned, and the window goes there so
    // the change is seen. Without a value there was nothing to undo.
    if (const auto slot = m_document.undo()) {
        m_slot = *slot;
        levelChanged();
    }
}

void EditorWindow::redo()
{
    // Follows the edit to its level in the same way as undo.
    if (const auto slot = m_document.redo()) {
        m_slot = *slot;
        levelChanged();
    }
}

void EditorWindow::moveLevel(int32_t by)
{
    const int32_t to = m_slot + by;
    if (to < 0 || to >= m_document.levelCount())
        return;
    m_document.moveLevel(m_slot, to);
    // The selection follows the moved level, so moving it again carries on with the same one.
    m_slot = to;
    levelChanged();
}

void EditorWindow::importLevel()
{
    // False means that no level came in, so neither the proof nor the recovery copy is touched.
    if (m_files.importLevel(m_slot))
        levelChanged();
}

// ---- Test flight ----

void EditorWindow::fly()
{
    // Only one flight screen runs at a time, whether for flying or for watching.
    if (m_flight.flying() || m_watch.watching())
        return;
    m_document.endStroke();
    const std::vector<std::string> padFaults = padProblems(m_document.level(m_slot), m_slot);
    // The pads are checked before the flight screen opens, since without both whole ones no flight
    // can start or end.
    if (!padFaults.empty()) {
        const QString text = QStringLiteral("Cannot fly: ") + reasonLines(padFaults);
        m_ui->flightLabel->setText(text);
        m_dialogs.showMessage(this, text);
        return;
    }
    m_flight.start(m_document.level(m_slot),
                   slotRecord(m_slot, m_ui->gradesCombo->currentIndex() == 0));
    // Stays disabled until flightEnded, which counts on m_slot and the document still being those
    // that were flown.
    setEnabled(false);
    m_ui->flightLabel->setText(QStringLiteral("Test flight of level %1...").arg(m_slot));
}

void EditorWindow::flightEnded(std::optional<Outcome> outcome)
{
    setEnabled(true);
    activateWindow();
    // Both actions need a tape, whatever the outcome was, so they follow the tape and not the win.
    m_ui->actionWatchFlight->setEnabled(m_flight.tape().has_value());
    m_ui->actionSaveFlightTape->setEnabled(m_flight.tape().has_value());
    // An empty outcome equals neither value, so a flight left early does not count as won.
    const bool won = outcome == Outcome::Won || outcome == Outcome::Completed;
    if (won) {
        m_verdicts.noteFlown(m_slot, m_document.level(m_slot));
        showLevelList();
    }
    const QString text =
        !outcome ? QStringLiteral("Test flight of level %1: left before its end.").arg(m_slot)
        : won    ? QStringLiteral("Test flight of level %1: won.").arg(m_slot)
                 : QStringLiteral("Test flight of level %1: lost.").arg(m_slot);
    m_ui->flightLabel->setText(text);
    // Also on the terminal, where a script that drives the editor can read it.
    qInfo("%s", qPrintable(text));
}

void EditorWindow::watchLoss()
{
    if (const LostFlight *loss = m_proofPanel->chosenLoss())
        watch(loss->tape, m_proofPanel->lossName(*loss));
}

void EditorWindow::watchTestFlight()
{
    if (m_flight.tape())
        watch(*m_flight.tape(), QStringLiteral("the test flight"));
}

void EditorWindow::watch(const Tape &tape, const QString &who)
{
    if (m_flight.flying() || m_watch.watching())
        return;
    m_document.endStroke();
    // Kept for watchEnded, whose signal says nothing about the flight. The level is the tape's
    // own, as it can differ from the one selected now.
    m_watched = QStringLiteral("%1 on level %2").arg(who).arg(tape.level);
    m_watch.start(tape, who);
    setEnabled(false);
    m_ui->flightLabel->setText(QStringLiteral("Watching %1...").arg(m_watched));
}

void EditorWindow::watchEnded()
{
    setEnabled(true);
    activateWindow();
    m_ui->flightLabel->setText(QStringLiteral("Watched %1.").arg(m_watched));
}

// ---- The whole set's curve ----

void EditorWindow::openSetCurve()
{
    // Made on the first opening and kept from then on, so the connections are made once. As a
    // child of this window it is deleted with it.
    if (!m_setWindow) {
        m_setWindow = new SetCurveWindow(this);
        connect(m_setWindow, &SetCurveWindow::startRequested, this, &EditorWindow::playtestSet);
        connect(m_setWindow, &SetCurveWindow::cancelRequested, &m_proof, &ProofRunner::cancelSet);
        connect(m_setWindow, &SetCurveWindow::levelChosen, this, [this](int32_t level) {
            // The level comes from the chart, and the document may hold fewer levels than the
            // chart has places for.
            if (level < m_document.levelCount()) {
                selectLevel(level);
                activateWindow();
            }
        });
        showSetCurve();
    }
    m_setWindow->show();
    m_setWindow->raise();
    // The first time, the set is flown at once; after that the window shows the curve it has, and
    // its button flies the set again.
    if (!m_proof.playtestingSet() && m_setCurve.measuredCount() == 0)
        playtestSet();
}

// Every level as it is now, with the proof's number of flights and seed.
void EditorWindow::playtestSet()
{
    // An open stroke is closed first, so that the levels copied below are settled edits.
    m_document.endStroke();
    std::vector<ProofRunner::SetLevel> levels;
    // Bounded by both counts, so a shorter set is flown as far as it goes and levels beyond
    // kLevelCount are left out.
    for (int32_t slot = 0; slot < m_document.levelCount() && slot < kLevelCount; ++slot)
        levels.push_back({slot, m_document.level(slot)});
    // The old curve is dropped before the run starts, because results come in level by level and
    // would otherwise mix with it.
    m_setCurve.clear();
    m_proof.playtestSet(std::move(levels), m_ui->flightsSpin->value(),
                        ProofRunner::Settings{}.seed);
    if (m_setWindow) {
        m_setWindow->showRunning(true);
        showSetCurve();
    }
}

// The curve as measured, its stale levels (edited since) and its findings.
void EditorWindow::showSetCurve()
{
    // Edits and measured levels call this whether or not the curve has ever been opened.
    if (!m_setWindow)
        return;
    std::vector<int32_t> stale;
    for (int32_t slot = 0; slot < m_document.levelCount() && slot < kLevelCount; ++slot) {
        // A level is stale when the map noted with its result no longer matches the one in the
        // document.
        if (m_setCurve.stale(slot, m_document.level(slot)))
            stale.push_back(slot);
    }
    // During a run this holds just the levels measured so far, and the measured count passed below
    // tells the window how many those are.
    const levels::PlaytestResult curve = m_setCurve.result();
    m_setWindow->showCurve(levels::difficultyChart(curve, true), stale,
                           setCurveFindings(curve, stale), m_setCurve.measuredCount());
}

// What the curve says, levels that could not be flown first; a finding about a level edited
// since it was measured says so.
std::vector<QString> EditorWindow::setCurveFindings(const levels::PlaytestResult &curve,
                                                    const std::vector<int32_t> &stale) const
{
    std::vector<QString> lines;
    for (int32_t slot = 0; slot < kLevelCount; ++slot) {
        const std::vector<std::string> &refusal = m_setCurve.refusal(slot);
        // An empty refusal means there is nothing to report for the slot. Otherwise the first
        // reason is enough for one line.
        if (!refusal.empty())
            lines.push_back(QStringLiteral("Level %1 was not flown: %2")
                                .arg(slot)
                                .arg(QString::fromStdString(refusal.front())));
    }
    const auto edited = [&](int32_t level) {
        return std::find(stale.begin(), stale.end(), level) != stale.end();
    };
    for (const levels::CurveFinding &finding : levels::curveFindings(curve)) {
        QString line = QString::fromStdString(finding.text);
        // Every kind but BelowFloor is about the step from the level before, so an edit to either
        // side makes it out of date: a step at level 4 is marked when level 3 or level 4 is stale.
        // At level 0 the other side would be -1, which is never in the list.
        const bool step = finding.kind != levels::CurveFinding::Kind::BelowFloor;
        if (edited(finding.level) || (step && edited(finding.level - 1)))
            line += QStringLiteral(" (A level of it was edited since.)");
        lines.push_back(line);
    }
    return lines;
}

// ---- Closing ----

void EditorWindow::closeEvent(QCloseEvent *event)
{
    // The conditions are tried in this order, so nobody is asked about unsaved edits while a
    // flight is still running. Any of them keeps the window open.
    if (m_flight.flying() || m_watch.watching() || !m_files.settleUnsaved()) {
        event->ignore();
        return;
    }
    // From here the window really closes: background work is stopped first, then the recovery copy
    // is discarded, since the unsaved edits have been settled.
    m_proof.stop();
    m_recovery.discard();
    keepLayout(*this, *m_ui->mainSplitter, *m_ui->sideSplitter, *m_mapView);
    event->accept();
}

} // namespace talvo::editor
