// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "render/scene.h"
#include "ui/gamedisplay.h"

#include <QIcon>
#include <QPixmap>

namespace talvo {

int &GameApplication::beforeStart(int &argc)
{
    // On X11 the playfield repaints a few small rectangles every 30 ms. Through shared memory each
    // such paint waits for the X server to finish reading the last one (a round trip per tick);
    // sent in the requests themselves they cost a third less CPU. Only read by the X11 platform,
    // and only while the application starts.
    qputenv("QT_XCB_NO_MITSHM", "1");
    return argc;
}

GameApplication::GameApplication(int &argc, char **argv) : QApplication(beforeStart(argc), argv)
{
    setApplicationName(kGameTitle);
    setDesktopFileName(QStringLiteral(TALVO_APP_ID));
    setWindowIcon(QIcon(QPixmap::fromImage(gameIcon())));
    // Every way out goes through the exit request, never through the last window closing.
    setQuitOnLastWindowClosed(false);
}

Program::Program() : Program(std::make_unique<MessageBoxes>(kGameTitle), nullptr) {}

Program::Program(Dialogs &dialogs) : Program(nullptr, &dialogs) {}

Program::Program(std::unique_ptr<MessageBoxes> ownBoxes, Dialogs *dialogs)
    : m_ownBoxes(std::move(ownBoxes)), m_dialogs(dialogs ? *dialogs : *m_ownBoxes),
      m_briefingScreen(m_game, m_dialogs), m_flightScreen(m_game, m_dialogs)
{
    auto exit = [this] {
        m_exitRequest.request();
    };
    QObject::connect(&m_briefingScreen, &BriefingScreen::exitRequested, exit);
    QObject::connect(&m_flightScreen, &FlightScreen::exitRequested, exit);
    QObject::connect(&m_briefingScreen, &BriefingScreen::flightRequested,
                     [this] { swap(m_briefingScreen, m_flightScreen); });
    QObject::connect(&m_flightScreen, &FlightScreen::levelEnded, [this](Outcome outcome) {
        m_briefingScreen.showLevelEnd(outcome);
        swap(m_flightScreen, m_briefingScreen);
    });
    QObject::connect(&m_flightScreen, &FlightScreen::levelAbandoned,
                     [this] { swap(m_flightScreen, m_briefingScreen); });
}

Program::~Program() = default;

void Program::start()
{
    m_briefingScreen.show();
}

void Program::recordInto(const QString &directory, TapeRecorder::Report report)
{
    m_recorder =
        std::make_unique<TapeRecorder>(m_game, m_flightScreen, directory, std::move(report));
}

void Program::swap(Form &from, Form &to)
{
    to.show();
    from.hide();
}

} // namespace talvo
