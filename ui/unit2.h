// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/flight.h"
#include "model/game.h"
#include "model/levelfile.h"
#include "render/scene.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"

#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class TForm2;
}

namespace talvo {

class Application;
class Dialogs;
class TForm1;

// The flight screen: the playfield, the gauges, the turbo indicator and the status squares. Its
// timer drives the flight; the level starts as it is shown, before its first paint.
class TForm2 : public Form
{
    Q_OBJECT

public:
    TForm2(Application &application, Dialogs &dialogs, QWidget *parent = nullptr);
    ~TForm2() override;

    void setBriefingScreen(TForm1 *form1) { m_form1 = form1; }

    // Where the level file is looked up; the game uses the relative name, so the working
    // directory decides.
    void setLevelFile(const QString &path) { m_levelFile = path; }
    // Where the bots' seed comes from at each level start; the clock unless a test says otherwise.
    void setSeedSource(std::function<uint64_t()> source) { m_seedSource = std::move(source); }

    void clearStatusSquares();

    const Game &game() const { return m_game; }
    Game &game() { return m_game; }
    const Scene &scene() const { return m_scene; }
    Timer &timer1() { return m_timer1; }
    int32_t levelReady() const { return bLEVELREADY; }
    Ui::TForm2 &ui() { return *m_ui; }

protected:
    void FormShow() override;
    void FormHide() override;
    void FormClose() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormPaint();
    void FormKeyDown(int32_t key);
    void Timer1Timer();
    void prMESS2();
    void Shape11MouseDown();

    void runLevelStart();
    bool prGETFROMFILE();
    void reportLevelFile();
    void finishLevelStart();
    void prINISCREEN();
    void colourStatusSquares();
    void showShield();
    void endLevel(Outcome outcome);
    void swapToBriefing();

    std::unique_ptr<Ui::TForm2> m_ui;
    Application &m_application;
    Dialogs &m_dialogs;
    TForm1 *m_form1 = nullptr;

    Game m_game;
    Scene m_scene;
    Timer m_timer1;
    int32_t bLEVELREADY = 0;
    // The level file could not be read at the level start, and its box is still to come.
    bool m_levelFileReportDue = false;
    LevelReadResult m_levelRead;

    QString m_levelFile;
    std::function<uint64_t()> m_seedSource;
};

} // namespace talvo
