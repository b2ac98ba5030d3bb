// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program as the game builds it, with a level file of havenMap() for every level, a fixed seed,
// ticks delivered by hand and message boxes answered by the test.
#include "app/program.h"
#include "model/flight.h"
#include "model/levelfile.h"
#include "support/havenmap.h"
#include "support/levelbytes.h"
#include "support/quit.h"
#include "support/tempdir.h"
#include "toolkit/gauge.h"
#include "toolkit/shape.h"
#include "ui/briefingscreen.h"
#include "ui/flightscreen.h"
#include "ui_briefingscreen.h"
#include "ui_flightscreen.h"

#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace talvo::test {

enum class Box { Message, Information, Confirm, IoError };

struct BoxCall
{
    Box kind;
    QString text;
    // What the screens looked like while the box was open.
    bool flightVisible = false;
    bool briefingVisible = false;
    bool timerEnabled = false;
};

class ScriptedDialogs : public Dialogs
{
public:
    void showMessage(QWidget *, const QString &text) override { open(Box::Message, text); }
    void information(QWidget *, const QString &text) override { open(Box::Information, text); }
    bool confirm(QWidget *, const QString &text) override
    {
        open(Box::Confirm, text);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected confirmation: " << text.toStdString();
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ioError(QWidget *, const QString &message) override { open(Box::IoError, message); }

    std::vector<BoxCall> calls;
    std::deque<bool> answers;
    std::function<void(const BoxCall &)> whileOpen;
    BriefingScreen *briefingScreen = nullptr;
    FlightScreen *flightScreen = nullptr;

private:
    void open(Box kind, const QString &text)
    {
        BoxCall call{kind, text};
        if (briefingScreen && flightScreen) {
            call.flightVisible = flightScreen->isVisible();
            call.briefingVisible = briefingScreen->isVisible();
            call.timerEnabled = flightScreen->tickTimer().isEnabled();
        }
        calls.push_back(call);
        if (whileOpen)
            whileOpen(call);
    }
};

// Every level the haven map, or its first `size` bytes.
inline std::vector<unsigned char> havenLevelFile(size_t size = size_t(kLevelFileSize))
{
    return levelFileBytes(tenOf(havenMap()), size);
}

class Screens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        levelFile = dir.write(kLevelFileName, havenLevelFile());
        program = std::make_unique<Program>(dialogs);
        briefingScreen = &program->briefingScreen();
        flightScreen = &program->flightScreen();
        flightScreen->setLevelFile(QString::fromStdString(levelFile.string()));
        flightScreen->setSeedSource([] { return uint64_t(7); });
        flightScreen->tickTimer().setManual(true);
        dialogs.briefingScreen = briefingScreen;
        dialogs.flightScreen = flightScreen;
        program->start();
    }

    void TearDown() override
    {
        dialogs.whileOpen = nullptr;
        flightScreen->hide();
        briefingScreen->hide();
        if (exitRequest().isRequested())
            clearQuitRequest();
    }

    ExitRequest &exitRequest() { return program->exitRequest(); }
    const CampaignRecord &record() const { return program->game().record(); }
    Ui::BriefingScreen &briefingUi() { return briefingScreen->ui(); }
    Ui::FlightScreen &flightUi() { return flightScreen->ui(); }

    // Continue (or any button that starts a flight), then wait until the level has started.
    void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void startFlight(QWidget *button)
    {
        click(button);
        ASSERT_TRUE(flightScreen->isVisible());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return flightScreen->levelReady() || !flightScreen->isVisible(); }, 5000));
        // What the message loop serves before the first tick: the showing's paints.
        QCoreApplication::processEvents();
    }
    void press(int qtKey) { QTest::keyClick(flightScreen, Qt::Key(qtKey)); }

    // Ticks until the flight screen hides (the level ended) or the limit.
    int flyUntilEnd(int maxTicks = 500)
    {
        int ticks = 0;
        while (flightScreen->isVisible() && ticks < maxTicks && flightScreen->tickTimer().fire())
            ++ticks;
        return ticks;
    }

    // The flight screen's pixels as its window really holds them, after every repaint so far.
    QImage flightWindowPixels()
    {
        return flightScreen->windowHandle()
            ->screen()
            ->grabWindow(flightScreen->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    QString lastBoxText() const
    {
        return dialogs.calls.empty() ? QString() : dialogs.calls.back().text;
    }

    TempDir dir;
    std::filesystem::path levelFile;
    ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;
    BriefingScreen *briefingScreen = nullptr;
    FlightScreen *flightScreen = nullptr;
};

} // namespace talvo::test
