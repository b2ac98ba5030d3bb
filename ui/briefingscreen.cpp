// SPDX-License-Identifier: GPL-3.0-or-later
#include "briefingscreen.h"

#include "gamedisplay.h"
#include "model/game.h"
#include "render/scene.h"
#include "toolkit/colors.h"
#include "toolkit/design.h"
#include "toolkit/dialogs.h"
#include "ui_briefingscreen.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <array>
#include <iterator>
#include <optional>

namespace talvo {

namespace {

// Runs the screen between flights, which tells how the last one ended, offers an upgrade and asks
// for the next flight. showLevelEnd fills the panel from a constant table chosen by the outcome,
// and showing() brings the upgrade squares and option buttons in line with the game's record. The
// button handlers change the Game first, then refresh the squares and emit a signal; the screen
// itself starts no flight. Because a table may leave lines untouched, what is seen can depend on
// the outcomes shown before.
struct BriefingTable
{
    std::optional<BgrColor> formColor;
    BgrColor panelColor;
    std::array<const char *, 10> lines;
};

// Each briefing mode as data: the colours and the ten text lines of the panel, from titleLine
// down to turboHintLine2 in the panel's order (line7 stands between line6 and turboHintLine1). A
// null line or form colour stays as the mode before left it; "" empties the line.
constexpr BriefingTable kLevelWon{
    BgrColor(13434862), // pale yellow-green
    BgrColor(10813393), // light green
    {"Talvo", "Level successful!", "Upgrade available. ", "Click on the desired",
     "option-button and", "press Continue.", "", nullptr, "Fuel-upgrade no. 2  ",
     "enables the Turbo."},
};
// This is the one table that writes line7, emptying it. It also empties both turbo hints, which
// the next win writes again.
constexpr BriefingTable kLevelLost{
    std::nullopt,
    BgrColor(14342874), // light grey
    {"Talvo", "You failed the level.", "No upgrade available.", "", "Try again?", "Press Continue.",
     "", "", "", ""},
};
// The turbo hints are null here, so after a win they keep their text, and after a loss they stay
// empty.
constexpr BriefingTable kGameCompleted{
    std::nullopt,
    BgrColor(10354687), // light yellow
    {"Talvo", "You have completed the game!", "", "Replay last level?", "Press Continue.", "", "",
     nullptr, nullptr, nullptr},
};

// Outcome::None has no table and gives null, on which showLevelEnd leaves the panel as it is.
const BriefingTable *briefingTable(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Won:
        return &kLevelWon;
    case Outcome::Lost:
        return &kLevelLost;
    case Outcome::Completed:
        return &kGameCompleted;
    case Outcome::None:
        break;
    }
    return nullptr;
}

} // namespace

BriefingScreen::BriefingScreen(Game &game, Dialogs &dialogs, QWidget *parent)
    : Form(parent), m_ui(std::make_unique<Ui::BriefingScreen>()), m_game(game), m_dialogs(dialogs)
{
    // The widgets behind m_ui exist only after setupUi, so the connections below have to follow
    // it.
    m_ui->setupUi(this);
    finishDesign();
    setWindowIcon(QIcon(QPixmap::fromImage(gameIcon())));

    connect(m_ui->continueButton, &QPushButton::clicked, this, &BriefingScreen::continueClicked);
    connect(m_ui->restartButton, &QPushButton::clicked, this, &BriefingScreen::restartClicked);
    connect(m_ui->exitButton, &QPushButton::clicked, this, &BriefingScreen::exitClicked);
    for (Shape *square : statusSquares(*m_ui))
        connect(square, &Shape::mouseDown, this, &BriefingScreen::explainUpgradeSquares);
}

// Defined here because unique_ptr needs the complete Ui::BriefingScreen to delete it, and
// ui_briefingscreen.h is included in this file.
BriefingScreen::~BriefingScreen() = default;

void BriefingScreen::showLevelEnd(Outcome outcome)
{
    const BriefingTable *table = briefingTable(outcome);
    if (!table)
        return;
    if (table->formColor)
        setControlColor(this, *table->formColor);
    setControlColor(m_ui->briefingPanel, table->panelColor);
    QLabel *const lines[] = {m_ui->titleLine,      m_ui->line1,         m_ui->line2, m_ui->line3,
                             m_ui->line4,          m_ui->line5,         m_ui->line6, m_ui->line7,
                             m_ui->turboHintLine1, m_ui->turboHintLine2};
    // Lines and labels are matched by position alone; this stops the build if one list grows
    // without the other.
    static_assert(std::size(lines) == std::tuple_size_v<decltype(table->lines)>);
    for (size_t i = 0; i < std::size(lines); ++i)
        if (table->lines[i])
            lines[i]->setText(QString::fromLatin1(table->lines[i]));
}

// Called when the screen is shown and again after a continue or restart, since both can change the
// record. If turboIndicator gives nothing, the hints keep their visibility.
void BriefingScreen::showRecord()
{
    const CampaignRecord &record = m_game.record();
    showUpgrades(statusSquares(*m_ui), record.grades());
    if (const auto turbo = turboIndicator(record.fuelGrade)) {
        m_ui->turboHintLine1->setVisible(turbo->hintVisible);
        m_ui->turboHintLine2->setVisible(turbo->hintVisible);
    }
}

// On the first show there is no flight behind the screen, so the option buttons and the window
// title are left alone. The flag is cleared at the end, and later shows do the full work.
void BriefingScreen::showing()
{
    showRecord();
    if (!m_firstShow) {
        const UpgradeOptions options = upgradeOptions(m_game.record());
        Ui::BriefingScreen &u = *m_ui;
        // Unchecking a member of an exclusive group needs the group's exclusivity off.
        for (QRadioButton *option :
             {u.sensorUpgradeButton, u.fuelUpgradeButton, u.shieldUpgradeButton}) {
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
        u.sensorUpgradeButton->setEnabled(options.sensorEnabled);
        u.fuelUpgradeButton->setEnabled(options.fuelEnabled);
        u.shieldUpgradeButton->setEnabled(options.shieldEnabled);
        // All three buttons were unchecked above, so with Upgrade::None nothing is selected and
        // checkedOption returns None until the player picks one.
        switch (options.checked) {
        case Upgrade::Sensor:
            u.sensorUpgradeButton->setChecked(true);
            break;
        case Upgrade::Fuel:
            u.fuelUpgradeButton->setChecked(true);
            break;
        case Upgrade::Shield:
            u.shieldUpgradeButton->setChecked(true);
            break;
        case Upgrade::None:
            break;
        }
        // The level just flown: a won level's number has not moved on here yet.
        setWindowTitle(levelCaption(m_game.flight().level));
    }
    m_ui->continueButton->setFocus();
    m_firstShow = false;
}

// The buttons exclude each other, so at most one test holds and their order does not matter.
Upgrade BriefingScreen::checkedOption() const
{
    if (m_ui->sensorUpgradeButton->isChecked())
        return Upgrade::Sensor;
    if (m_ui->shieldUpgradeButton->isChecked())
        return Upgrade::Shield;
    if (m_ui->fuelUpgradeButton->isChecked())
        return Upgrade::Fuel;
    return Upgrade::None;
}

// continueWith both judges the choice and acts on it. On UpgradeMissing the screen stays open for
// another try; otherwise the squares are refreshed before the flight is requested, as a directly
// connected slot runs inside the emit.
void BriefingScreen::continueClicked()
{
    if (m_game.continueWith(checkedOption()) == ContinueResult::UpgradeMissing) {
        m_dialogs.showMessage(this, QStringLiteral("Don't forget the upgrade"));
        return;
    }
    showRecord();
    emit flightRequested();
}

void BriefingScreen::restartClicked()
{
    if (!m_dialogs.confirm(this, QStringLiteral("Begin at level 0")))
        return;
    // Reached only after the player confirms; declining leaves the game and the screen unchanged.
    m_game.restart();
    showRecord();
    emit flightRequested();
}

void BriefingScreen::exitClicked()
{
    if (m_dialogs.confirm(this, QStringLiteral("Exit program")))
        emit exitRequested();
}

void BriefingScreen::explainUpgradeSquares()
{
    if (!m_game.record().upgradeDue)
        m_dialogs.information(this, QStringLiteral("No upgrade available."));
    else
        m_dialogs.information(this, QStringLiteral("Choose upgrade to the left. The "
                                                   "status-indicators will be updated after "
                                                   "clicking \"Continue\""));
}

// Closing the window requests the exit at once, without the question exitClicked asks.
void BriefingScreen::closing()
{
    emit exitRequested();
}

} // namespace talvo
