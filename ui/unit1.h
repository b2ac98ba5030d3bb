// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/campaign.h"
#include "toolkit/form.h"

#include <memory>

namespace Ui {
class TForm1;
}

namespace talvo {

class Application;
class Dialogs;
class TForm2;

// The texts and colours the briefing screen shows after a level.
enum class BriefingMode { LevelWon, LevelLost, GameCompleted };

// The briefing screen, the main window: the instructions, the result of each level, the upgrade
// choice, and Continue, Restart and Exit. It holds the campaign record and shows it in five
// hidden labels.
class TForm1 : public Form
{
    Q_OBJECT

public:
    TForm1(Application &application, Dialogs &dialogs, QWidget *parent = nullptr);
    ~TForm1() override;

    void setFlightScreen(TForm2 *form2) { m_form2 = form2; }

    CampaignRecord &record() { return m_record; }
    const CampaignRecord &record() const { return m_record; }
    // Writes the record into its labels; call after every change.
    void storeRecord();

    void setBriefingMode(BriefingMode mode);
    // The turbo hint (Label7, Label8).
    void setTurboHintVisible(bool visible);
    void clearStatusSquares();

    Ui::TForm1 &ui() { return *m_ui; }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void buttCONTINUEClick();
    void buttRESTARTClick();
    void buttEXITClick();
    void prMESS();
    void startFlight();
    Upgrade checkedOption() const;

    std::unique_ptr<Ui::TForm1> m_ui;
    Application &m_application;
    Dialogs &m_dialogs;
    TForm2 *m_form2 = nullptr;
    CampaignRecord m_record;
    int32_t bFIRSTSHOW = 1;
};

} // namespace talvo
