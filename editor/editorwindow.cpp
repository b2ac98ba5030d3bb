// SPDX-License-Identifier: GPL-3.0-or-later
#include "editorwindow.h"

#include "editorhelp.h"
#include "levelpictures/picture.h"
#include "levelpictures/playtestpicture.h"
#include "mapview.h"
#include "model/tiles.h"
#include "ui/flightscreen.h"
#include "ui_editorwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <random>

namespace talvo::editor {

namespace {

const QString kProgramName = QStringLiteral("Talvo Level Editor");
const QString kLevelSetFilter = QStringLiteral("Level sets (*.dat);;All files (*)");
const QString kLevelSourceFilter = QStringLiteral("Level sources (*.txt);;All files (*)");
constexpr int32_t kRecoverySeconds = 30;

// Palette entries carry their brush in the item's data.
constexpr int kBrushKindRole = Qt::UserRole;
constexpr int kBrushCodeRole = Qt::UserRole + 1;

QString percent(double share)
{
    return QString::number(share * 100, 'f', 1);
}

QString kindName(uint8_t code)
{
    // Drawn grey like a wall, yet the vessel flies over it: say so wherever it is named.
    if (code == kTileSolid)
        return QStringLiteral("grey floor, looks solid but is free");
    if (code < kTilePictures)
        return QString::fromLatin1(kTileKinds[code].name.data(),
                                   qsizetype(kTileKinds[code].name.size()));
    return QStringLiteral("free, no picture of its own");
}

// What a tile does to the vessel, for the palette's tooltips.
QString kindEffect(uint8_t code)
{
    if (code == kTileSolid)
        return QStringLiteral("Drawn grey like a wall, but the vessel flies over it.");
    switch (tileRole(code)) {
    case TileRole::Free:
        return QStringLiteral("The vessel flies over it.");
    case TileRole::Beacon:
        return QStringLiteral("A beacon: over it the sensor shows every bot.");
    case TileRole::Haven:
        return QStringLiteral("A haven: bots do no harm to the vessel over it.");
    default:
        return QStringLiteral("Grey: touching it stops the vessel and costs shield.");
    }
}

// The heat map's colours and marks, from the colours it is drawn with.
QString heatMapLegend()
{
    const auto swatch = [](levels::Ending ending, const QString &text) {
        return QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2")
            .arg(levels::endingColour(ending).name(), text);
    };
    return QStringLiteral("Losses per tile, deeper with more:<br>") +
           swatch(levels::Ending::Bots, QStringLiteral("bots (dots)")) + QStringLiteral("<br>") +
           swatch(levels::Ending::Wall, QStringLiteral("grey, shield gone (crosses)")) +
           QStringLiteral("<br>") +
           swatch(levels::Ending::OutOfFuel, QStringLiteral("out of fuel (rings)")) +
           QStringLiteral("<br>") +
           swatch(levels::Ending::TimeLimit, QStringLiteral("time limit (rings)"));
}

// A whole pad's brush for one of its pieces, or the tile's own.
Brush brushFor(uint8_t code)
{
    for (const uint8_t piece : kStartPad) {
        if (code == piece)
            return {Brush::Kind::StartPad, 0};
    }
    for (const uint8_t piece : kGoalPad) {
        if (code == piece)
            return {Brush::Kind::GoalPad, 0};
    }
    return Brush::tile(code);
}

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

// A name typed without an extension gets the one the dialog's filter asks for.
QString withSuffix(const QString &path, const QString &suffix)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

// The check's words begin with the level in lower case; a line of its own begins with a capital.
QString sentence(const std::string &words)
{
    QString text = QString::fromStdString(words);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A picture enlarged pixel for pixel to the screen's density: every pixel a sharp square.
QPixmap crispPixmap(const QImage &picture, qreal ratio)
{
    const int32_t factor = std::max(1, int32_t(std::lround(ratio)));
    QPixmap pixmap = QPixmap::fromImage(
        picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(factor);
    return pixmap;
}

// Whether the map can mark any of the problems (some have no one place, such as a missing pad).
bool problemsHavePlaces(const CheckFindings &findings)
{
    return std::any_of(findings.problems.begin(), findings.problems.end(),
                       [](const Problem &problem) { return problem.column >= 0; });
}

bool anyLevelHasBothPads(const std::vector<TileMap> &levels)
{
    for (size_t slot = 0; slot < levels.size(); ++slot) {
        if (padProblems(levels[slot], int32_t(slot)).empty())
            return true;
    }
    return false;
}

int32_t recoverySeconds()
{
    bool ok = false;
    const int32_t seconds = qEnvironmentVariableIntValue("TALVO_EDITOR_RECOVERY_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : kRecoverySeconds;
}

QString findGame()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/talvo");
    if (QFileInfo(beside).isExecutable())
        return beside;
    QString found = QStandardPaths::findExecutable(QStringLiteral("talvo"));
    if (found.isEmpty())
        found =
            QStandardPaths::findExecutable(QStringLiteral("talvo"), {QStringLiteral("/usr/games")});
    return found;
}

} // namespace

EditorWindow::EditorWindow(EditorDialogs &dialogs, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::EditorWindow>()), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    layOut();
    setUpPanels();
    connectActions();
    connectViews();
    setTool(Tool::Paint);
    showBrushInPalette();
    giveActionsIcons();
    statusBar()->addPermanentWidget(m_zoomLabel = new QLabel);
    zoomTo(m_mapView->zoom(), std::nullopt);
    adopt(LevelDocument(), {}, QStringLiteral("New level set"), true);
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::layOut()
{
    m_mapView = new MapView;
    // As large as the screen has room for, the map twice its size where it fits.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        m_mapView->setZoom(room.width() >= 1900 ? 2 : 1);
        resize(std::min(room.width() >= 1900 ? 1900 : 1300, room.width() - 20),
               // Room under the window manager's title bar, so the status bar stays on screen.
               std::min(room.width() >= 1900 ? 1100 : 780, room.height() - 48));
    }
    m_ui->mapScroll->setWidget(m_mapView);
    // The map takes what room there is; the palette and the proof share the side.
    m_ui->mainSplitter->setStretchFactor(1, 1);
    m_ui->sideSplitter->setStretchFactor(0, 1);
    m_ui->sideSplitter->setStretchFactor(1, 0);
    m_ui->mainSplitter->setSizes({200, width() - 560, 360});
    restoreLayout();
}

void EditorWindow::setUpPanels()
{
    m_ui->levelList->setToolTip(QStringLiteral(
        "Each level with its live bots and the upgrades a campaign player has there"));
    m_ui->playerTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every player's row in view, whatever else the panel shows.
    m_ui->playerTable->setMinimumHeight(
        m_ui->playerTable->horizontalHeader()->sizeHint().height() +
        m_ui->playerTable->rowCount() * m_ui->playerTable->verticalHeader()->defaultSectionSize() +
        2 * m_ui->playerTable->frameWidth());
    for (int32_t row = 0; row < m_ui->playerTable->rowCount(); ++row) {
        m_ui->playerTable->setItem(row, 0,
                                   new QTableWidgetItem(QString::fromStdString(
                                       levels::playerProfiles()[size_t(row)].name)));
    }
    buildPalette();
    m_ui->heatLegend->setText(heatMapLegend());
}

void EditorWindow::connectActions()
{
    m_ui->actionRedo->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    m_ui->actionZoomIn->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    m_ui->actionShowRoute->setChecked(true);
    connect(m_ui->actionNew, &QAction::triggered, this, [this] {
        if (settleUnsaved())
            newSet();
    });
    connect(m_ui->actionOpen, &QAction::triggered, this, &EditorWindow::openDialog);
    connect(m_ui->actionSave, &QAction::triggered, this, &EditorWindow::save);
    connect(m_ui->actionSaveAs, &QAction::triggered, this, &EditorWindow::saveAs);
    connect(m_ui->actionImportLevel, &QAction::triggered, this, &EditorWindow::importLevel);
    connect(m_ui->actionExportLevel, &QAction::triggered, this, &EditorWindow::exportLevel);
    connect(m_ui->actionPlayInGame, &QAction::triggered, this, &EditorWindow::playInGame);
    connect(m_ui->actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->actionUndo, &QAction::triggered, this, &EditorWindow::undo);
    connect(m_ui->actionRedo, &QAction::triggered, this, &EditorWindow::redo);
    connect(m_ui->actionPaint, &QAction::triggered, this, [this] { setTool(Tool::Paint); });
    connect(m_ui->actionFill, &QAction::triggered, this, [this] { setTool(Tool::Fill); });
    connect(m_ui->actionPick, &QAction::triggered, this, [this] { setTool(Tool::Pick); });
    connect(m_ui->actionMoveLevelUp, &QAction::triggered, this, [this] { moveLevel(-1); });
    connect(m_ui->actionMoveLevelDown, &QAction::triggered, this, [this] { moveLevel(1); });
    connect(m_ui->actionZoomIn, &QAction::triggered, this,
            [this] { zoomTo(m_mapView->zoom() + 1, std::nullopt); });
    connect(m_ui->actionZoomOut, &QAction::triggered, this,
            [this] { zoomTo(m_mapView->zoom() - 1, std::nullopt); });
    connect(m_mapView, &MapView::zoomRequested, this,
            [this](int32_t steps, QPoint around) { zoomTo(m_mapView->zoom() + steps, around); });
    connect(m_ui->actionShowGrid, &QAction::toggled, m_mapView, &MapView::setGrid);
    connect(m_ui->actionHowTo, &QAction::triggered, this,
            [this] { m_dialogs.information(this, howToText()); });
    connect(m_ui->actionShortcuts, &QAction::triggered, this,
            [this] { m_dialogs.information(this, shortcutsText(findChildren<QAction *>())); });
    connect(m_ui->actionAbout, &QAction::triggered, this,
            [this] { m_dialogs.information(this, aboutText()); });
    connect(m_ui->recentMenu, &QMenu::aboutToShow, this, &EditorWindow::fillRecentMenu);
    connect(m_ui->actionShowRoute, &QAction::toggled, this, &EditorWindow::showLevel);
    connect(m_ui->actionShowHeatMap, &QAction::toggled, this, &EditorWindow::showLevel);
    connect(m_ui->actionFly, &QAction::triggered, this, &EditorWindow::fly);
    connect(m_ui->actionPreviousLevel, &QAction::triggered, this,
            [this] { selectLevel(m_slot - 1); });
    connect(m_ui->actionNextLevel, &QAction::triggered, this, [this] { selectLevel(m_slot + 1); });
}

void EditorWindow::connectViews()
{
    connect(m_ui->levelList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_slot)
            selectLevel(row);
    });
    connect(m_ui->paletteList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *item) {
                if (item) {
                    setBrush({Brush::Kind(item->data(kBrushKindRole).toInt()),
                              uint8_t(item->data(kBrushCodeRole).toInt())});
                }
            });
    connect(m_ui->codeButton, &QPushButton::clicked, this,
            [this] { setBrush(Brush::tile(uint8_t(m_ui->codeSpin->value()))); });
    connect(m_ui->gradesCombo, &QComboBox::currentIndexChanged, this, &EditorWindow::startProof);
    connect(m_ui->flightsSpin, &QSpinBox::editingFinished, this, &EditorWindow::startProof);

    connect(m_mapView, &MapView::pressed, this, &EditorWindow::mapPressed);
    connect(m_mapView, &MapView::dragged, this, &EditorWindow::mapDragged);
    connect(m_mapView, &MapView::released, this, &EditorWindow::mapReleased);
    connect(m_mapView, &MapView::hovered, this, &EditorWindow::showHover);

    connect(&m_proof, &ProofRunner::checked, this, &EditorWindow::showFindings);
    connect(&m_proof, &ProofRunner::levelChecked, this, &EditorWindow::noteLevelChecked);
    connect(&m_proof, &ProofRunner::playtestProgress, this, &EditorWindow::showPlaytest);
    connect(&m_proof, &ProofRunner::playtestFinished, this, &EditorWindow::finishPlaytest);

    connect(&m_recoveryTimer, &QTimer::timeout, this, &EditorWindow::keepRecovery);
    m_recoveryTimer.start(recoverySeconds() * 1000);
}

void EditorWindow::buildPalette()
{
    // Every kind drawn once by the game's own scene, each cut out of one picture.
    TileMap sample{};
    sample.fill(kTileFloor);
    for (int32_t code = 0; code < 16; ++code)
        sample[size_t(mapIndex(code + 1, 4))] = uint8_t(code);
    const std::array<std::pair<const std::array<uint8_t, 4> *, int32_t>, 2> pads = {
        {{&kStartPad, 2}, {&kGoalPad, 6}}};
    for (const auto &[pad, column] : pads) {
        for (int32_t k = 0; k < 4; ++k)
            sample[size_t(mapIndex(column + k % 2, 8 + k / 2))] = (*pad)[size_t(k)];
    }
    const QImage picture = levels::levelPicture(sample, 0);
    auto cut = [&](int32_t column, int32_t row, int32_t tiles) {
        return crispPixmap(picture.copy(column * kTileSize, (row - 1) * kTileSize,
                                        tiles * kTileSize, tiles * kTileSize),
                           devicePixelRatioF());
    };
    auto add = [&](const QPixmap &icon, const QString &text, Brush brush) {
        auto *item = new QListWidgetItem(QIcon(icon), text, m_ui->paletteList);
        item->setData(kBrushKindRole, int(brush.kind));
        item->setData(kBrushCodeRole, int(brush.code));
    };
    // Open floor and walls first: what a level is mostly made of.
    for (const int32_t code : {15, 2, 6, 10, 11, 0, 1, 4, 5, 8, 9, 12, 13, 3, 7, 14}) {
        add(cut(code + 1, 4, 1), QStringLiteral("%1  %2").arg(code).arg(kindName(uint8_t(code))),
            Brush::tile(uint8_t(code)));
        m_ui->paletteList->item(m_ui->paletteList->count() - 1)
            ->setToolTip(kindEffect(uint8_t(code)));
    }
    add(cut(2, 8, 2), QStringLiteral("start pad"), {Brush::Kind::StartPad, 0});
    add(cut(6, 8, 2), QStringLiteral("goal pad"), {Brush::Kind::GoalPad, 0});
}

void EditorWindow::adopt(LevelDocument document, const QString &path, const QString &name,
                         bool writable)
{
    m_proof.stop();
    m_document = std::move(document);
    m_path = path;
    m_name = name;
    m_writable = writable;
    m_verdicts.clear();
    m_flown.clear();
    m_slot = -1;
    refreshLevelList();
    selectLevel(0);
    updateTitle();
}

void EditorWindow::newSet()
{
    adopt(LevelDocument(), {}, QStringLiteral("New level set"), true);
}

void EditorWindow::openInstalledCopy()
{
    const QString installed = installedLevelSet();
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
    OpenedSet opened = readLevelSetFile(path);
    if (!opened.error.isEmpty()) {
        // Also on the terminal, for `talvo-editor FILE` started from one.
        qWarning("talvo-editor: %s", qPrintable(opened.error));
        m_dialogs.showMessage(this, opened.error);
        return false;
    }
    if (!anyLevelHasBothPads(opened.levels) &&
        !m_dialogs.confirm(this, QStringLiteral("%1 is as long as a level set, but none of its "
                                                "%2 levels has both a whole start pad and a whole "
                                                "goal pad: it may not be a level set at all.\n\n"
                                                "Open it anyway?")
                                     .arg(path)
                                     .arg(opened.levels.size()))) {
        return false;
    }
    if (!settleUnsaved())
        return false;
    const QFileInfo info(path);
    m_recent.add(path);
    const bool writable = info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
    adopt(LevelDocument(std::move(opened.levels)), info.absoluteFilePath(), info.fileName(),
          writable);
    return true;
}

void EditorWindow::openDialog()
{
    const QString path = m_dialogs.openFileName(
        this, QStringLiteral("Open Level Set"),
        m_recent.lastFolder(m_path.isEmpty() ? userLevelDirectory() : QFileInfo(m_path).path()),
        kLevelSetFilter);
    if (!path.isEmpty())
        openFile(path);
}

void EditorWindow::fillRecentMenu()
{
    m_ui->recentMenu->clear();
    const QStringList files = m_recent.files();
    for (const QString &file : files) {
        QAction *open = m_ui->recentMenu->addAction(QFileInfo(file).fileName());
        open->setToolTip(file);
        open->setStatusTip(file);
        connect(open, &QAction::triggered, this, [this, file] {
            if (!QFileInfo::exists(file)) {
                m_recent.remove(file);
                m_dialogs.showMessage(this, QStringLiteral("%1: no such file").arg(file));
                return;
            }
            openFile(file);
        });
    }
    if (files.isEmpty())
        m_ui->recentMenu->addAction(QStringLiteral("No level sets yet"))->setEnabled(false);
}

void EditorWindow::zoomTo(int32_t zoom, std::optional<QPoint> around)
{
    const int32_t before = m_mapView->zoom();
    m_mapView->setZoom(zoom);
    const int32_t after = m_mapView->zoom();
    if (around && after != before) {
        // The point under the pointer stays under it: the view grows around it.
        QScrollBar *horizontal = m_ui->mapScroll->horizontalScrollBar();
        QScrollBar *vertical = m_ui->mapScroll->verticalScrollBar();
        horizontal->setValue(horizontal->value() + around->x() * after / before - around->x());
        vertical->setValue(vertical->value() + around->y() * after / before - around->y());
    }
    m_ui->actionZoomIn->setEnabled(after < MapView::kMaxZoom);
    m_ui->actionZoomOut->setEnabled(after > MapView::kMinZoom);
    m_zoomLabel->setText(QStringLiteral("Zoom %1\u00d7").arg(after));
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
    const auto tile = [this](int32_t row) {
        return m_ui->paletteList->item(row)->icon();
    };
    m_ui->actionPaint->setIcon(tile(1));
    m_ui->actionFill->setIcon(tile(15));
    m_ui->actionPick->setIcon(tile(13));
    m_ui->toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void EditorWindow::offerRecovery()
{
    const auto orphan = RecoveryFile::findOrphan();
    if (!orphan)
        return;
    const QString source = QString::fromStdString(orphan->set.source);
    const QString what = source.isEmpty() ? QStringLiteral("a new level set") : source;
    const bool take = m_dialogs.confirm(
        this, QStringLiteral("The level editor did not close normally. It had kept unsaved edits "
                             "of %1, last at %2. Open them? If not, they are discarded.")
                  .arg(what, QLocale().toString(orphan->written, QLocale::ShortFormat)));
    QFile::remove(orphan->path);
    if (!take)
        return;
    OpenedSet base = source.isEmpty() ? OpenedSet{} : readLevelSetFile(source);
    LevelDocument document =
        base.levels.empty() ? LevelDocument() : LevelDocument(std::move(base.levels));
    // The recovered levels as edits over the saved ones, so they show as unsaved and undo goes
    // back to what is on disk.
    for (int32_t slot = 0; slot < document.levelCount(); ++slot) {
        if (document.level(slot) != orphan->set.levels[size_t(slot)])
            document.replaceLevel(slot, orphan->set.levels[size_t(slot)]);
    }
    if (source.isEmpty()) {
        adopt(std::move(document), {}, QStringLiteral("Recovered level set"), true);
    } else {
        const QFileInfo info(source);
        adopt(std::move(document), source, info.fileName(),
              info.isWritable() && QFileInfo(info.absolutePath()).isWritable());
    }
    keepRecovery();
}

void EditorWindow::refreshLevelList()
{
    const QSignalBlocker blocker(m_ui->levelList);
    m_ui->levelList->clear();
    for (int32_t slot = 0; slot < m_document.levelCount(); ++slot) {
        const TileMap &map = m_document.level(slot);
        const CampaignRecord record = slotRecord(slot, true);
        const Grades grades = record.grades();
        const QString text =
            QStringLiteral("Level %1, %2 bots%7\nsensor %3, fuel %4, shield %5\n%6")
                .arg(slot)
                .arg(liveBots(slot))
                .arg(upgradesTaken(grades, Upgrade::Sensor))
                .arg(upgradesTaken(grades, Upgrade::Fuel))
                .arg(upgradesTaken(grades, Upgrade::Shield))
                .arg(verdictLine(slot))
                .arg(m_flown.contains({slot, map}) ? QStringLiteral(", flown") : QString());
        auto *item = new QListWidgetItem(levelIcon(slot), text, m_ui->levelList);
        const auto verdict = m_verdicts.find({slot, map});
        if (verdict != m_verdicts.end() &&
            (verdict->second.failure || verdict->second.oracleWon == false)) {
            item->setForeground(QColor(0xb0, 0, 0));
            item->setToolTip(verdict->second.failure
                                 ? sentence(*verdict->second.failure)
                                 : QStringLiteral("The oracle player won no flight."));
        }
        if (verdict == m_verdicts.end() && slot != m_slot)
            m_proof.checkInBackground(map, slot);
    }
    m_ui->levelList->setCurrentRow(m_slot);
    fitLevelListToItsText();
}

void EditorWindow::fitLevelListToItsText()
{
    // Every line of every entry whole, beside its picture: never cut off, never wrapped.
    const QFontMetrics metrics = m_ui->levelList->fontMetrics();
    int32_t widest = 0;
    for (int32_t row = 0; row < m_ui->levelList->count(); ++row) {
        for (const QString &line : m_ui->levelList->item(row)->text().split(QLatin1Char('\n')))
            widest = std::max<int32_t>(widest, metrics.horizontalAdvance(line));
    }
    // The longest status a level can get, so that the list, and the map beside it, stay put as
    // the verdicts come in.
    widest = std::max<int32_t>(
        widest, metrics.horizontalAdvance(QStringLiteral("fails the check, oracle lost")));
    const int32_t scrollBar = m_ui->levelList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_ui->levelList->setMinimumWidth(m_ui->levelList->iconSize().width() + widest + scrollBar +
                                     4 * m_ui->levelList->frameWidth() + 24);
}

QString EditorWindow::verdictLine(int32_t slot) const
{
    const TileMap &map = m_document.level(slot);
    QStringList parts;
    const auto verdict = m_verdicts.find({slot, map});
    if (verdict == m_verdicts.end()) {
        parts << QStringLiteral("checking");
    } else {
        parts << (verdict->second.failure ? QStringLiteral("fails the check")
                                          : QStringLiteral("passes the check"));
        if (verdict->second.oracleWon)
            parts << (*verdict->second.oracleWon ? QStringLiteral("oracle won")
                                                 : QStringLiteral("oracle lost"));
    }
    return parts.join(QStringLiteral(", "));
}

void EditorWindow::noteLevelChecked(int32_t slot, const TileMap &map, const CheckFindings &findings)
{
    m_verdicts[{slot, map}].failure =
        findings.problems.empty() ? std::nullopt : std::optional(findings.problems.front().message);
    if (slot < m_document.levelCount() && m_document.level(slot) == map)
        refreshLevelList();
}

QIcon EditorWindow::levelIcon(int32_t slot)
{
    // An edit changes one level: the other pictures are drawn once and kept.
    const std::pair key(slot, m_document.level(slot));
    if (const auto found = m_icons.find(key); found != m_icons.end())
        return found->second;
    if (m_icons.size() >= 64)
        m_icons.clear();
    const QImage picture = levels::levelPicture(key.second, slot);
    // A quarter of the map's size on screen, drawn from the picture at the screen's own
    // density so that a dense screen shows it sharp.
    const qreal ratio = devicePixelRatioF();
    QPixmap small = QPixmap::fromImage(
        picture.scaled(picture.size() * ratio / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    small.setDevicePixelRatio(ratio);
    const QIcon icon(small);
    m_icons.emplace(key, icon);
    return icon;
}

void EditorWindow::selectLevel(int32_t slot)
{
    if (slot < 0 || slot >= m_document.levelCount())
        return;
    m_document.endStroke();
    m_slot = slot;
    {
        const QSignalBlocker blocker(m_ui->levelList);
        m_ui->levelList->setCurrentRow(slot);
    }
    m_fillFrom.reset();
    m_mapView->setRubberBand(std::nullopt);
    startProof();
    updateActions();
}

void EditorWindow::showLevel()
{
    const TileMap &map = m_document.level(m_slot);
    QImage picture = levels::levelPicture(map, m_slot);
    if (m_ui->actionShowRoute->isChecked() && m_findings && m_findings->route)
        levels::drawRoute(picture, map, *m_findings->route);
    m_mapView->setPicture(picture);
    m_mapView->setOverlayPicture(m_ui->actionShowHeatMap->isChecked() ? m_heatMap : std::nullopt);
    m_mapView->setProblems(m_findings ? m_findings->problems : std::vector<Problem>{});
    m_mapView->setReachable(m_findings ? m_findings->reachable : std::vector<Spot>{});
    m_ui->heatLegend->setVisible(m_ui->actionShowHeatMap->isChecked());
}

void EditorWindow::levelChanged()
{
    refreshLevelList();
    startProof();
    updateTitle();
    updateActions();
}

void EditorWindow::updateTitle()
{
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(m_name, kProgramName));
    setWindowModified(m_document.modified());
}

void EditorWindow::updateActions()
{
    m_ui->actionUndo->setEnabled(m_document.canUndo());
    m_ui->actionRedo->setEnabled(m_document.canRedo());
    m_ui->actionMoveLevelUp->setEnabled(m_slot > 0);
    m_ui->actionMoveLevelDown->setEnabled(m_slot + 1 < m_document.levelCount());
}

// ---- Live proof ----

void EditorWindow::clearProofPanel()
{
    m_findings.reset();
    m_heatMap.reset();
    m_ui->checkLabel->setText(QStringLiteral("Checking..."));
    m_ui->problemList->clear();
    m_ui->problemList->hide();
    m_ui->routeLabel->clear();
    clearPlaytestFigures();
}

void EditorWindow::clearPlaytestFigures()
{
    for (int32_t row = 0; row < m_ui->playerTable->rowCount(); ++row) {
        m_ui->playerTable->setItem(row, 1, new QTableWidgetItem);
        m_ui->playerTable->setItem(row, 2, new QTableWidgetItem);
    }
    m_ui->playtestProgress->setValue(0);
    m_ui->playtestLabel->clear();
}

void EditorWindow::startProof()
{
    // What Fly said was about the level as it was.
    m_ui->flightLabel->clear();
    clearProofPanel();
    showLevel();
    ProofRunner::Settings settings;
    settings.campaignGrades = m_ui->gradesCombo->currentIndex() == 0;
    settings.flights = m_ui->flightsSpin->value();
    m_proof.prove(m_document.level(m_slot), m_slot, settings);
}

void EditorWindow::showFindings(const CheckFindings &findings)
{
    m_findings = findings;
    // Mid-drag the map on screen may have moved on: the verdict belongs to the level checked.
    Verdict &verdict = m_verdicts[{m_proof.subjectSlot(), m_proof.subject()}];
    verdict.failure =
        findings.problems.empty() ? std::nullopt : std::optional(findings.problems.front().message);
    m_ui->checkLabel->setText(
        findings.problems.empty()
            ? QStringLiteral("Check: the level passes.")
            : QStringLiteral("Check: %1 %2%3.")
                  .arg(findings.problems.size())
                  .arg(findings.problems.size() == 1 ? QStringLiteral("problem")
                                                     : QStringLiteral("problems"))
                  .arg(problemsHavePlaces(findings) ? QStringLiteral(", marked on the map")
                                                    : QString()));
    m_ui->problemList->clear();
    for (const Problem &problem : findings.problems)
        m_ui->problemList->addItem(QString::fromStdString(problem.message));
    m_ui->problemList->setVisible(!findings.problems.empty());
    refreshLevelList();
    if (findings.route) {
        const levels::Route &route = *findings.route;
        m_ui->routeLabel->setText(
            QStringLiteral("Route: %1 pushes, %2 ticks (%3 s); narrowest passage %4 px at "
                           "column %5, row %6")
                .arg(route.pushes)
                .arg(route.ticks)
                .arg(route.ticks * kTickMs / 1000.0, 0, 'f', 1)
                .arg(findings.narrowest)
                .arg(findings.narrowestAt.column)
                .arg(findings.narrowestAt.row));
    } else if (!findings.reachable.empty()) {
        m_ui->routeLabel->setText(QStringLiteral("Route: none to the goal. The vessel can reach "
                                                 "only the tiles shaded green."));
    } else {
        m_ui->routeLabel->setText(QStringLiteral("Route: none to the goal."));
    }
    showLevel();
}

void EditorWindow::showPlaytest(const std::vector<PlayerTally> &players)
{
    int32_t flown = 0;
    int32_t planned = 0;
    for (size_t row = 0; row < players.size(); ++row) {
        const PlayerTally &tally = players[row];
        flown += tally.flights;
        planned += tally.planned;
        if (tally.flights == 0)
            continue;
        const levels::Interval interval = levels::wilsonInterval(tally.wins, tally.flights);
        m_ui->playerTable->item(int(row), 1)
            ->setText(QStringLiteral("%1 % of %2")
                          .arg(percent(double(tally.wins) / tally.flights))
                          .arg(tally.flights));
        m_ui->playerTable->item(int(row), 2)
            ->setText(
                QStringLiteral("%1 to %2 %").arg(percent(interval.low), percent(interval.high)));
    }
    m_ui->playtestProgress->setMaximum(std::max(1, planned));
    m_ui->playtestProgress->setValue(flown);
}

void EditorWindow::finishPlaytest(const QuickPlaytestResult &result, const QImage &heatMap)
{
    if (!result.refused.empty()) {
        showRefusal(result.refused);
        return;
    }
    m_heatMap = heatMap;
    const std::optional<size_t> oracle = oracleIndex(result);
    if (oracle && result.players[*oracle].flights > 0) {
        m_verdicts[{m_proof.subjectSlot(), m_proof.subject()}].oracleWon =
            result.players[*oracle].wins > 0;
        refreshLevelList();
    }
    showLevel();
}

void EditorWindow::showRefusal(const std::vector<std::string> &reasons)
{
    // Nothing was flown: no figures, no heat map, and the oracle's verdict stays unknown.
    m_heatMap.reset();
    clearPlaytestFigures();
    QStringList lines;
    for (const std::string &reason : reasons)
        lines << QString::fromStdString(reason);
    m_ui->playtestLabel->setText(QStringLiteral("Not flown: ") + lines.join(QStringLiteral("; ")));
    showLevel();
}

// ---- Editing ----

void EditorWindow::showHover(std::optional<Spot> spot)
{
    if (!spot) {
        statusBar()->clearMessage();
        return;
    }
    const uint8_t code = m_document.tile(m_slot, *spot);
    statusBar()->showMessage(QStringLiteral("column %1, row %2: code %3, %4")
                                 .arg(spot->column)
                                 .arg(spot->row)
                                 .arg(code)
                                 .arg(kindName(code)));
}

void EditorWindow::setBrush(const Brush &brush)
{
    m_brush = brush;
    showBrushInPalette();
    if (m_tool == Tool::Pick)
        setTool(Tool::Paint);
}

void EditorWindow::showBrushInPalette()
{
    // A picked tile or a code typed in becomes the highlighted entry, or none when the palette
    // has no entry for it: what is highlighted is always what the next click paints.
    const QSignalBlocker blocker(m_ui->paletteList);
    int32_t row = -1;
    for (int32_t i = 0; i < m_ui->paletteList->count(); ++i) {
        const QListWidgetItem *item = m_ui->paletteList->item(i);
        if (Brush{Brush::Kind(item->data(kBrushKindRole).toInt()),
                  uint8_t(item->data(kBrushCodeRole).toInt())} == m_brush)
            row = i;
    }
    m_ui->paletteList->setCurrentRow(row);
    if (m_brush.kind == Brush::Kind::Tile) {
        const QSignalBlocker spinBlocker(m_ui->codeSpin);
        m_ui->codeSpin->setValue(m_brush.code);
    }
}

void EditorWindow::setTool(Tool tool)
{
    m_tool = tool;
    m_ui->actionPaint->setChecked(tool == Tool::Paint);
    m_ui->actionFill->setChecked(tool == Tool::Fill);
    m_ui->actionPick->setChecked(tool == Tool::Pick);
}

void EditorWindow::mapPressed(Spot spot, Qt::MouseButton button)
{
    if (button == Qt::RightButton || m_tool == Tool::Pick) {
        setBrush(brushFor(m_document.tile(m_slot, spot)));
        setTool(Tool::Paint);
        statusBar()->showMessage(
            QStringLiteral("Painting with code %1").arg(m_document.tile(m_slot, spot)), 3000);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (m_tool == Tool::Fill && m_brush.kind == Brush::Kind::Tile) {
        m_fillFrom = spot;
        m_mapView->setRubberBand(std::pair(spot, spot));
        return;
    }
    m_document.beginStroke(m_slot);
    m_document.paint(spot, m_brush);
    showLevel();
}

void EditorWindow::mapDragged(Spot spot)
{
    if (m_fillFrom) {
        m_mapView->setRubberBand(std::pair(*m_fillFrom, spot));
        return;
    }
    if (m_document.inStroke() && m_brush.kind == Brush::Kind::Tile) {
        m_document.paint(spot, m_brush);
        showLevel();
    }
}

void EditorWindow::mapReleased(Spot spot)
{
    bool padFits = true;
    if (m_fillFrom) {
        m_document.fill(m_slot, *m_fillFrom, spot, m_brush.code);
        m_fillFrom.reset();
        m_mapView->setRubberBand(std::nullopt);
    } else if (m_brush.kind != Brush::Kind::Tile && m_document.inStroke()) {
        // A pad goes where the button comes up.
        padFits = m_document.paint(spot, m_brush);
    }
    m_document.endStroke();
    levelChanged();
    if (!padFits)
        statusBar()->showMessage(padDoesNotFit(m_brush, spot));
    else
        showHover(spot);
}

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
    if (const auto slot = m_document.undo()) {
        m_slot = *slot;
        levelChanged();
    }
}

void EditorWindow::redo()
{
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
    m_slot = to;
    levelChanged();
}

// ---- Files ----

bool EditorWindow::confirmLevelsBeforeSave()
{
    QStringList failures;
    QStringList unwon;
    for (int32_t slot = 0; slot < m_document.levelCount(); ++slot) {
        const TileMap &map = m_document.level(slot);
        auto found = m_verdicts.find({slot, map});
        if (found == m_verdicts.end()) {
            const CheckFindings findings = checkLevel(map, slot);
            Verdict verdict;
            if (!findings.problems.empty())
                verdict.failure = findings.problems.front().message;
            found = m_verdicts.emplace(std::pair(slot, map), verdict).first;
        }
        const Verdict &verdict = found->second;
        if (verdict.failure)
            failures << sentence(*verdict.failure);
        if (verdict.oracleWon == false)
            unwon << QString::number(slot);
    }
    QStringList sections;
    if (!failures.isEmpty())
        sections << QStringLiteral("The check finds:\n") + failures.join(QLatin1Char('\n'));
    if (!unwon.isEmpty()) {
        sections << QStringLiteral("The oracle player, who sees every bot and never errs, won "
                                   "no flight of its playtest on level %1.")
                        .arg(unwon.join(QStringLiteral(", ")));
    }
    if (sections.isEmpty())
        return true;
    return m_dialogs.confirm(this, sections.join(QStringLiteral("\n\n")) +
                                       QStringLiteral("\n\nSave the level set anyway?"));
}

bool EditorWindow::writeTo(const QString &path)
{
    if (!confirmLevelsBeforeSave())
        return false;
    const QString error = writeLevelSetFile(path, m_document.levels());
    if (!error.isEmpty()) {
        m_dialogs.showMessage(this, error);
        return false;
    }
    const QFileInfo info(path);
    m_path = info.absoluteFilePath();
    m_name = info.fileName();
    m_writable = true;
    m_document.markSaved();
    m_recent.add(m_path);
    updateTitle();
    keepRecovery();
    statusBar()->showMessage(QStringLiteral("Saved %1").arg(m_path), 5000);
    return true;
}

bool EditorWindow::save()
{
    if (m_path.isEmpty())
        return saveAs();
    if (!m_writable) {
        // The set came from a place the user cannot write (the installed set, a read-only
        // folder): a copy goes elsewhere, and the person is told why they are asked where.
        return saveCopyOf(m_path);
    }
    return writeTo(m_path);
}

bool EditorWindow::saveAs()
{
    if (!m_path.isEmpty() && !m_writable)
        return saveCopyOf(m_path);
    // A set never saved is proposed under the game's own file name.
    const QString proposed =
        m_path.isEmpty() ? defaultSavePath(QString::fromLatin1(kLevelFileName)) : m_path;
    return saveTo(QStringLiteral("Save Level Set"), proposed, {});
}

bool EditorWindow::saveCopyOf(const QString &readOnlyPath)
{
    const QString why = QStringLiteral("%1 cannot be written here").arg(readOnlyPath);
    statusBar()->showMessage(why + QStringLiteral(": choose where to save a copy."));
    return saveTo(QStringLiteral("Save a Copy (%1)").arg(why),
                  defaultSavePath(QFileInfo(readOnlyPath).fileName()), why);
}

QString EditorWindow::defaultSavePath(const QString &fileName) const
{
    QDir().mkpath(userLevelDirectory());
    return userLevelDirectory() + QLatin1Char('/') + fileName;
}

bool EditorWindow::saveTo(const QString &caption, const QString &proposed, const QString &why)
{
    const QString path = withSuffix(
        m_dialogs.saveFileName(this, caption, proposed, kLevelSetFilter), QStringLiteral("dat"));
    if (path.isEmpty()) {
        statusBar()->showMessage(why.isEmpty() ? QStringLiteral("Not saved.")
                                               : QStringLiteral("Not saved: %1.").arg(why));
        return false;
    }
    return writeTo(path);
}

bool EditorWindow::settleUnsaved()
{
    if (!m_document.modified())
        return true;
    switch (m_dialogs.askToSave(this, m_name)) {
    case EditorDialogs::Unsaved::Save:
        return save();
    case EditorDialogs::Unsaved::Discard:
        return true;
    case EditorDialogs::Unsaved::Cancel:
        break;
    }
    return false;
}

void EditorWindow::importLevel()
{
    const QString path = m_dialogs.openFileName(
        this, QStringLiteral("Import Level %1").arg(m_slot),
        m_path.isEmpty() ? QDir::homePath() : QFileInfo(m_path).path(), kLevelSourceFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_dialogs.showMessage(
            this, QStringLiteral("%1: cannot read it: %2").arg(path, file.errorString()));
        return;
    }
    const QByteArray text = file.read(1 << 20);
    const auto faults = m_document.importLevel(
        m_slot, std::string_view(text.constData(), size_t(text.size())), path.toStdString());
    if (!faults.empty()) {
        QStringList lines;
        for (size_t i = 0; i < faults.size() && i < 10; ++i)
            lines << QString::fromStdString(faults[i]);
        m_dialogs.showMessage(this, QStringLiteral("The level was not imported:\n") +
                                        lines.join(QLatin1Char('\n')));
        return;
    }
    levelChanged();
}

void EditorWindow::exportLevel()
{
    const QString directory = m_path.isEmpty() ? QDir::homePath() : QFileInfo(m_path).path();
    const QString path =
        withSuffix(m_dialogs.saveFileName(this, QStringLiteral("Export Level %1").arg(m_slot),
                                          directory + QStringLiteral("/level%1.txt").arg(m_slot),
                                          kLevelSourceFilter),
                   QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    const std::string text =
        m_document.exportLevel(m_slot, "level " + std::to_string(m_slot) + ", from the editor");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) < 0 ||
        !file.commit()) {
        m_dialogs.showMessage(
            this, QStringLiteral("%1: cannot write it: %2").arg(path, file.errorString()));
        return;
    }
    statusBar()->showMessage(QStringLiteral("Exported level %1 to %2").arg(m_slot).arg(path), 5000);
}

void EditorWindow::playInGame()
{
    if ((m_document.modified() || m_path.isEmpty() || !m_writable) && !save())
        return;
    const QString game = findGame();
    if (game.isEmpty()) {
        m_dialogs.showMessage(this, QStringLiteral("The game, talvo, is neither beside the "
                                                   "editor nor on the PATH."));
        return;
    }
    // An argument list, no shell: the path reaches the game as one argument whatever it holds,
    // and being absolute it never reads as an option. The game also finds it in its working
    // directory by its usual name.
    const QFileInfo set(m_path);
    if (!QProcess::startDetached(game, {set.absoluteFilePath()}, set.absolutePath()))
        m_dialogs.showMessage(this, QStringLiteral("%1: cannot start it").arg(game));
}

// ---- Test flight ----

void EditorWindow::fly()
{
    if (m_flying)
        return;
    m_document.endStroke();
    const std::vector<std::string> padFaults = padProblems(m_document.level(m_slot), m_slot);
    if (!padFaults.empty()) {
        QStringList lines;
        for (const std::string &fault : padFaults)
            lines << QString::fromStdString(fault);
        const QString text = QStringLiteral("Cannot fly: ") + lines.join(QStringLiteral("; "));
        m_ui->flightLabel->setText(text);
        m_dialogs.showMessage(this, text);
        return;
    }
    if (!m_flightScreen) {
        m_flightScreen = std::make_unique<FlightScreen>(m_flightGame, m_dialogs);
        connect(m_flightScreen.get(), &FlightScreen::levelEnded, this,
                [this](Outcome outcome) { flightEnded(outcome); });
        connect(m_flightScreen.get(), &FlightScreen::exitRequested, this,
                [this] { flightEnded(std::nullopt); });
        connect(m_flightScreen.get(), &FlightScreen::levelAbandoned, this,
                [this] { flightEnded(std::nullopt); });
        m_flightScreen->setSeedSource(
            [] { return (uint64_t(std::random_device()()) << 32) ^ std::random_device()(); });
    }
    m_flightGame = Game(slotRecord(m_slot, m_ui->gradesCombo->currentIndex() == 0));
    m_flightScreen->setLevelMap(m_document.level(m_slot));
    m_flying = true;
    setEnabled(false);
    m_ui->flightLabel->setText(QStringLiteral("Test flight of level %1...").arg(m_slot));
    m_flightScreen->show();
}

void EditorWindow::flightEnded(std::optional<Outcome> outcome)
{
    if (!m_flying)
        return;
    m_flying = false;
    m_flightScreen->hide();
    setEnabled(true);
    activateWindow();
    const bool won = outcome == Outcome::Won || outcome == Outcome::Completed;
    if (won) {
        m_flown.insert({m_slot, m_document.level(m_slot)});
        refreshLevelList();
    }
    const QString text =
        !outcome ? QStringLiteral("Test flight of level %1: left before its end.").arg(m_slot)
        : won    ? QStringLiteral("Test flight of level %1: won.").arg(m_slot)
                 : QStringLiteral("Test flight of level %1: lost.").arg(m_slot);
    m_ui->flightLabel->setText(text);
    // Also on the terminal, where a script that drives the editor can read it.
    qInfo("%s", qPrintable(text));
}

// ---- Nothing lost ----

void EditorWindow::keepRecovery()
{
    if (m_document.modified())
        m_recovery.write({m_path.toStdString(), m_document.levels()});
    else
        m_recovery.remove();
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (m_flying || !settleUnsaved()) {
        event->ignore();
        return;
    }
    m_proof.stop();
    m_recovery.remove();
    keepLayout();
    event->accept();
}

// ---- What the window remembers between runs ----

namespace {

QSettings layoutSettings()
{
    return QSettings(QStringLiteral("talvo"), QStringLiteral("editor"));
}

} // namespace

void EditorWindow::restoreLayout()
{
    const QSettings settings = layoutSettings();
    if (settings.contains(QStringLiteral("window/geometry")))
        restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray());
    m_ui->mainSplitter->restoreState(settings.value(QStringLiteral("window/main")).toByteArray());
    m_ui->sideSplitter->restoreState(settings.value(QStringLiteral("window/side")).toByteArray());
    if (settings.contains(QStringLiteral("view/zoom")))
        m_mapView->setZoom(settings.value(QStringLiteral("view/zoom")).toInt());
}

void EditorWindow::keepLayout() const
{
    QSettings settings = layoutSettings();
    settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("window/main"), m_ui->mainSplitter->saveState());
    settings.setValue(QStringLiteral("window/side"), m_ui->sideSplitter->saveState());
    settings.setValue(QStringLiteral("view/zoom"), m_mapView->zoom());
}

} // namespace talvo::editor
