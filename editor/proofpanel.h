// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis.h"
#include "leveldocument.h"

#include <QImage>
#include <optional>

namespace Ui {
class EditorWindow;
}

namespace talvo::editor {

// The side panel's account of the live proof: the check's verdict and problems, the route, each
// simulated player's wins with their interval, the progress, and the heat map's legend. It keeps
// what the proof found for the level on screen, which the map draws.
class ProofPanel
{
public:
    // A row in the player table for each of `players`, in their order.
    ProofPanel(Ui::EditorWindow &ui, const std::vector<levels::Profile> &players);

    // "Checking..." and nothing else: a new proof has begun.
    void clear();
    void showFindings(const CheckFindings &findings);
    void showPlaytest(const std::vector<PlayerTally> &players);
    // The playtest's end: its heat map, or why nothing was flown.
    void finish(const QuickPlaytestResult &result, const QImage &heatMap);

    const std::optional<CheckFindings> &findings() const { return m_findings; }
    const std::optional<QImage> &heatMap() const { return m_heatMap; }

    // The lost flight chosen in the list, if any.
    const LostFlight *chosenLoss() const;
    // Whose flight it is, as the list and the watching name it: "casual, flight 17".
    QString lossName(const LostFlight &loss) const;
    // Chooses the first lost flight that ended on `tile`; false, with none chosen, when none did.
    bool chooseLossAt(Spot tile);

private:
    void setUpPlayerTable(const std::vector<levels::Profile> &players);
    void showRoute(const CheckFindings &findings);
    void showRefusal(const std::vector<std::string> &reasons);
    void clearPlaytestFigures();
    void showLosses(std::vector<LostFlight> losses);

    Ui::EditorWindow &m_ui;
    std::optional<CheckFindings> m_findings;
    std::optional<QImage> m_heatMap;
    std::vector<QString> m_playerNames;
    std::vector<LostFlight> m_losses; // in the order of the list's rows
};

} // namespace talvo::editor
