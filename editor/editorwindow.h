// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editordialogs.h"
#include "leveldocument.h"
#include "levelfiles.h"
#include "model/game.h"
#include "proofrunner.h"
#include "recentfiles.h"

#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace Ui {
class EditorWindow;
}

namespace talvo {
class FlightScreen;
}

namespace talvo::editor {

class MapView;

// The level editor's window: the set's levels, the map of the one chosen, its palette and its
// live proof. It only wires: edits go to the LevelDocument, pictures come from the game's scene,
// the proof from the level analysis, and a test flight is the game's own flight screen.
class EditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit EditorWindow(EditorDialogs &dialogs, QWidget *parent = nullptr);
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
    Ui::EditorWindow &ui() { return *m_ui; }
    // Paints in the current level as a click or a drag through these tiles would.
    void paintStroke(const std::vector<Spot> &spots);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Tool { Paint, Fill, Pick };

    void layOut();
    void setUpPanels();
    void connectActions();
    void connectViews();
    void buildPalette();
    void refreshLevelList();
    void fitLevelListToItsText();
    void restoreLayout();
    void keepLayout() const;
    QString verdictLine(int32_t slot) const;
    void noteLevelChecked(int32_t slot, const TileMap &map, const CheckFindings &findings);
    QIcon levelIcon(int32_t slot);
    void showLevel();
    void levelChanged();
    void updateTitle();
    void updateActions();
    void startProof();
    void showFindings(const CheckFindings &findings);
    void showPlaytest(const std::vector<PlayerTally> &players);
    void finishPlaytest(const QuickPlaytestResult &result, const QImage &heatMap);
    void showRefusal(const std::vector<std::string> &reasons);
    void clearPlaytestFigures();
    void clearProofPanel();
    void showHover(std::optional<Spot> spot);

    void mapPressed(Spot spot, Qt::MouseButton button);
    void mapDragged(Spot spot);
    void mapReleased(Spot spot);
    void setBrush(const Brush &brush);
    void showBrushInPalette();
    void setTool(Tool tool);

    void undo();
    void redo();
    void moveLevel(int32_t by);
    bool save();
    bool saveAs();
    bool saveCopyOf(const QString &readOnlyPath);
    bool saveTo(const QString &caption, const QString &proposed, const QString &why);
    QString defaultSavePath(const QString &fileName) const;
    bool writeTo(const QString &path);
    bool confirmLevelsBeforeSave();
    bool settleUnsaved();
    void openDialog();
    void fillRecentMenu();
    void zoomTo(int32_t zoom, std::optional<QPoint> around);
    void giveActionsIcons();
    void importLevel();
    void exportLevel();
    void playInGame();
    void fly();
    void flightEnded(std::optional<Outcome> outcome);
    void keepRecovery();
    void adopt(LevelDocument document, const QString &path, const QString &name, bool writable);

    std::unique_ptr<Ui::EditorWindow> m_ui;
    EditorDialogs &m_dialogs;
    MapView *m_mapView = nullptr;

    LevelDocument m_document;
    QString m_path;         // empty: never saved
    QString m_name;         // what the title calls the set
    bool m_writable = true; // Save may write m_path
    int32_t m_slot = 0;

    Tool m_tool = Tool::Paint;
    Brush m_brush = Brush::tile(2);
    std::optional<Spot> m_fillFrom;

    ProofRunner m_proof;
    std::optional<CheckFindings> m_findings;
    std::optional<QImage> m_heatMap;
    // What the proof found for a level in a slot, kept for the warnings when saving.
    struct Verdict
    {
        std::optional<std::string> failure; // the check's first problem
        std::optional<bool> oracleWon;      // once its playtest ran to the end
    };
    std::map<std::pair<int32_t, TileMap>, Verdict> m_verdicts;
    std::map<std::pair<int32_t, TileMap>, QIcon> m_icons;
    // Levels won in a test flight, in the slot they were flown in.
    std::set<std::pair<int32_t, TileMap>> m_flown;

    Game m_flightGame;
    std::unique_ptr<FlightScreen> m_flightScreen;
    bool m_flying = false;

    RecentFiles m_recent;
    QLabel *m_zoomLabel = nullptr;
    RecoveryFile m_recovery;
    QTimer m_recoveryTimer;
};

} // namespace talvo::editor
