// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit1.h"

#include "caption.h"
#include "render/scene.h"
#include "statussquares.h"
#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/design.h"
#include "toolkit/dialogs.h"
#include "ui_unit1.h"
#include "unit2.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <array>
#include <iterator>
#include <optional>

namespace talvo {

namespace {

// Runs the screen between flights from the campaign record it holds. Fixed tables supply the
// panel's texts and colours, and each showing after the first derives the upgrade buttons and the
// caption from the record. Continue and Restart change that record first, then bring the squares
// and the record labels into line with it, and last hand over to the flight window. Exit, once
// confirmed, and closing the window end the application instead.
struct BriefingTable
{
    std::optional<TColor> formColor;
    TColor panelColor;
    std::array<const char *, 10> lines;
};

// Each briefing mode as data: the colours and the ten text lines of the panel, from lblSTATUS
// down to Label8 in the panel's order (Label9 stands between Label6 and Label7). A null line or
// form colour stays as the mode before left it; "" empties the line.
constexpr BriefingTable kLevelWon{
    TColor(13434862), // pale yellow-green
    TColor(10813393), // light green
    {"Talvo", "Level successful!", "Upgrade available. ", "Click on the desired",
     "option-button and", "press Continue.", "", nullptr, "Fuel-upgrade no. 2  ",
     "enables the Turbo."},
};
constexpr BriefingTable kLevelLost{
    std::nullopt,
    TColor(14342874), // light grey
    {"Talvo", "You failed the level.", "No upgrade available.", "", "Try again?", "Press Continue.",
     "", "", "", ""},
};
constexpr BriefingTable kGameCompleted{
    std::nullopt,
    TColor(10354687), // light yellow
    {"Talvo", "You have completed the game!", "", "Replay last level?", "Press Continue.", "", "",
     nullptr, nullptr, nullptr},
};

// LevelWon leaves the switch by its break and takes the return at the end, so a value outside the
// enumeration would get that table too.
const BriefingTable &briefingTable(BriefingMode mode)
{
    switch (mode) {
    case BriefingMode::LevelWon:
        break;
    case BriefingMode::LevelLost:
        return kLevelLost;
    case BriefingMode::GameCompleted:
        return kGameCompleted;
    }
    return kLevelWon;
}

} // namespace

TForm1::TForm1(Application &application, Dialogs &dialogs, QWidget *parent)
    : Form(parent), m_ui(std::make_unique<Ui::TForm1>()), m_application(application),
      m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    finishDesign();
    setWindowIcon(QIcon(QPixmap::fromImage(gameIcon())));

    connect(m_ui->buttCONTINUE, &QPushButton::clicked, this, &TForm1::buttCONTINUEClick);
    connect(m_ui->buttRESTART, &QPushButton::clicked, this, &TForm1::buttRESTARTClick);
    connect(m_ui->buttEXIT, &QPushButton::clicked, this, &TForm1::buttEXITClick);
    for (Shape *square : statusSquares(*m_ui))
        connect(square, &Shape::mouseDown, this, &TForm1::prMESS);

    // With 1 here the first FormShow leaves the option buttons and the caption as they are; later
    // showings set them from the record.
    bFIRSTSHOW = 1;
}

TForm1::~TForm1() = default;

// The labels hold copies and don't follow the record, so this has to run after campaignContinue or
// campaignRestart has changed it.
void TForm1::storeRecord()
{
    m_ui->lblLEVEL->setText(QString::fromStdString(campaignText(m_record, CampaignField::Level)));
    m_ui->lblDETECTOR->setText(
        QString::fromStdString(campaignText(m_record, CampaignField::SensorGrade)));
    m_ui->lblFUEL->setText(
        QString::fromStdString(campaignText(m_record, CampaignField::FuelGrade)));
    m_ui->lblSHIELD->setText(
        QString::fromStdString(campaignText(m_record, CampaignField::ShieldGrade)));
    m_ui->lblHIT->setText(QString::fromStdString(campaignText(m_record, CampaignField::HitMarker)));
}

// What a mode leaves unset depends on the mode before. GameCompleted straight after LevelWon, for
// instance, keeps form colour 13434862 and the turbo lines in Label7 and Label8, while a LevelLost
// in between would have emptied both lines.
void TForm1::setBriefingMode(BriefingMode mode)
{
    const BriefingTable &table = briefingTable(mode);
    if (table.formColor)
        setControlColor(this, *table.formColor);
    setControlColor(m_ui->Panel1, table.panelColor);
    QLabel *const lines[] = {m_ui->lblSTATUS, m_ui->Label1, m_ui->Label2, m_ui->Label3,
                             m_ui->Label4,    m_ui->Label5, m_ui->Label6, m_ui->Label9,
                             m_ui->Label7,    m_ui->Label8};
    // Texts and labels are matched by position alone: index 7 is Label9 and index 8 is Label7. A
    // different number of labels stops the build here.
    static_assert(std::size(lines) == std::tuple_size_v<decltype(table.lines)>);
    for (size_t i = 0; i < std::size(lines); ++i)
        if (table.lines[i])
            lines[i]->setText(QString::fromLatin1(table.lines[i]));
}

// Visibility is separate from the text: setBriefingMode can change these two lines while they are
// hidden, and that does not show them.
void TForm1::setTurboHintVisible(bool visible)
{
    m_ui->Label7->setVisible(visible);
    m_ui->Label8->setVisible(visible);
}

void TForm1::clearStatusSquares()
{
    clearSquares(statusSquares(*m_ui));
}

void TForm1::FormShow()
{
    if (bFIRSTSHOW != 1) {
        const UpgradeOptions options = upgradeOptions(m_record);
        Ui::TForm1 &u = *m_ui;
        // Unchecking a member of an exclusive group needs the group's exclusivity off.
        for (QRadioButton *option : {u.buttDETECTOR, u.buttFUELEFF, u.buttSHIELD}) {
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
        u.buttDETECTOR->setEnabled(options.sensorEnabled);
        u.buttFUELEFF->setEnabled(options.fuelEnabled);
        u.buttSHIELD->setEnabled(options.shieldEnabled);
        // Upgrade::None leaves all three buttons unchecked, so checkedOption then reports None
        // until one is picked.
        switch (options.checked) {
        case Upgrade::Sensor:
            u.buttDETECTOR->setChecked(true);
            break;
        case Upgrade::Fuel:
            u.buttFUELEFF->setChecked(true);
            break;
        case Upgrade::Shield:
            u.buttSHIELD->setChecked(true);
            break;
        case Upgrade::None:
            break;
        }
        setWindowTitle(levelCaption(m_record));
    }
    m_ui->buttCONTINUE->setFocus();
    if (bFIRSTSHOW == 1)
        bFIRSTSHOW = 0;
}

Upgrade TForm1::checkedOption() const
{
    if (m_ui->buttDETECTOR->isChecked())
        return Upgrade::Sensor;
    if (m_ui->buttSHIELD->isChecked())
        return Upgrade::Shield;
    if (m_ui->buttFUELEFF->isChecked())
        return Upgrade::Fuel;
    return Upgrade::None;
}

void TForm1::buttCONTINUEClick()
{
    Upgrade applied = Upgrade::None;
    // A missing choice keeps the player here: no square is lit, no label changes and no flight
    // starts, so Continue can be pressed again.
    if (campaignContinue(m_record, checkedOption(), &applied) == ContinueResult::UpgradeMissing) {
        m_dialogs.showMessage(this, QStringLiteral("Don't forget the upgrade"));
        return;
    }
    // The square is looked up after campaignContinue has reported what it applied. Square 4, for
    // example, lights index 3, which is Shape4; an empty result lights nothing.
    lightSquare(statusSquares(*m_ui), statusSquare(m_record, applied));
    storeRecord();
    startFlight();
}

void TForm1::buttRESTARTClick()
{
    if (!m_dialogs.confirm(this, QStringLiteral("Begin at level 0")))
        return;
    campaignRestart(m_record);
    // Each window has its own squares, so the flight window's set must be cleared as well, or it
    // would still show upgrades from the campaign just dropped.
    clearStatusSquares();
    if (m_form2)
        m_form2->clearStatusSquares();
    setTurboHintVisible(true);
    storeRecord();
    startFlight();
}

void TForm1::startFlight()
{
    // The new window first, then the old one hidden: one of them is always on screen.
    if (m_form2)
        m_form2->show();
    hide();
}

void TForm1::buttEXITClick()
{
    if (m_dialogs.confirm(this, QStringLiteral("Exit program")))
        m_application.terminate();
}

void TForm1::prMESS()
{
    if (m_record.hitMarker)
        m_dialogs.information(this, QStringLiteral("No upgrade available."));
    if (!m_record.hitMarker)
        m_dialogs.information(this, QStringLiteral("Choose upgrade to the left. The "
                                                   "status-indicators will be updated after "
                                                   "clicking \"Continue\""));
}

// Closing the window ends the program without the question that the EXIT button asks first.
void TForm1::FormClose()
{
    m_application.terminate();
}

} // namespace talvo
