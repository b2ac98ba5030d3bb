// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editordialogs.h"
#include "leveldocument.h"
#include "levelpictures/picture.h"
#include "losswatch.h"
#include "proofrunner.h"
#include "recoverykeeper.h"
#include "setcurve.h"
#include "setcurvewindow.h"
#include "setfiles.h"
#include "testflight.h"
#include "verdicts.h"

#include <QMainWindow>
#include <memory>
#include <optional>

class QLabel;

namespace Ui {
class EditorWindow;
}

namespace talvo::editor {

class LevelList;
class MapView;
class Palette;
class ProofPanel;

// The level editor's window. It only wires: edits go to the LevelDocument; the palette, the level
// list and the proof panel show them; the files, the recovery and the test flight each keep their
// own part; the proof comes from the level analysis, run by the ProofRunner.
class EditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit EditorWindow(EditorDialogs &dialogs, QWidget *parent = nullptr);
    // With other simulated players than the shipped ones in the live proof: a row each, in
    // their order.
    EditorWindow(EditorDialogs &dialogs, std::vector<levels::Profile> players,
                 QWidget *parent = nullptr);
    ~EditorWindow() override;

    // A level set from a file; a message with the path and the reason, and nothing changed,
    // when it cannot be read.
    // A file in which no level has both whole pads (what a stray file of the right size gives)
    // opens only when the question that names it is answered yes.
    bool openFile(const QString &path);
    // A copy of the installed set (saved with Save As), or a new set when none is installed.
    void openInstalledCopy();
    void newSet();
    // Offers the edits a crashed editor left behind.
    void offerRecovery();

    const LevelDocument &document() const { return m_document; }
    int32_t currentLevel() const { return m_slot; }
    void selectLevel(int32_t slot);
    MapView &mapView() { return *m_mapView; }
    // What the next paint puts down; the palette highlights it when it has an entry for it.
    const Brush &brush() const { return m_brush; }
    ProofRunner &proof() { return m_proof; }
    // The whole set's curve, once Playtest the Whole Set has opened it.
    SetCurveWindow *setCurveWindow() { return m_setWindow; }
    Ui::EditorWindow &ui() { return *m_ui; }
    // Paints in the current level as a click or a drag through these tiles would.
    void paintStroke(const std::vector<Spot> &spots);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Tool { Paint, Fill, Pick };

    void layOut();
    void connectFileActions();
    void connectEditActions();
    void connectViewActions();
    void connectPanels();
    void giveActionsIcons();

    void adopt(LevelDocument document, const QString &path, const QString &name, bool writable);
    void openChosenFile();
    void fillRecentMenu();
    void showLevelList();
    void showLevel();
    void levelChanged();
    void updateTitle();
    void updateActions();
    void startProof();
    void noteFindings(const CheckFindings &findings);
    void noteLevelChecked(int32_t slot, const TileMap &map, const CheckFindings &findings);
    void notePlaytestEnd(const QuickPlaytestResult &result, const QImage &heatMap);
    void showHover(std::optional<Spot> spot);
    void showStatus(const QString &text, int32_t milliseconds);
    void zoomTo(int32_t zoom, std::optional<QPoint> around);

    void mapPressed(Spot spot, Qt::MouseButton button);
    void mapDragged(Spot spot);
    void mapReleased(Spot spot);
    void setBrush(const Brush &brush);
    void setTool(Tool tool);
    void undo();
    void redo();
    void moveLevel(int32_t by);
    void importLevel();

    void fly();
    void flightEnded(std::optional<Outcome> outcome);
    void watchLoss();
    void watchTestFlight();
    void watch(const Tape &tape, const QString &who);
    void watchEnded();
    void openSetCurve();
    void playtestSet();
    void showSetCurve();
    std::vector<QString> setCurveFindings(const levels::PlaytestResult &curve,
                                          const std::vector<int32_t> &stale) const;

    std::unique_ptr<Ui::EditorWindow> m_ui;
    EditorDialogs &m_dialogs;
    MapView *m_mapView = nullptr;
    QLabel *m_zoomLabel = nullptr;

    LevelDocument m_document;
    int32_t m_slot = 0;
    Tool m_tool = Tool::Paint;
    Brush m_brush = Brush::tile(2);
    std::optional<Spot> m_fillFrom;

    LevelVerdicts m_verdicts;
    SetFiles m_files;
    RecoveryKeeper m_recovery;
    ProofRunner m_proof;
    SetCurve m_setCurve{m_proof.players()};
    SetCurveWindow *m_setWindow = nullptr;
    TestFlight m_flight;
    LossWatch m_watch;
    QString m_watched; // whose flight is being watched, or was last
    levels::LevelCanvas m_canvas;

    Palette *m_palette = nullptr;
    LevelList *m_levelList = nullptr;
    std::unique_ptr<ProofPanel> m_proofPanel;
};

} // namespace talvo::editor
