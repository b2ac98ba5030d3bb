// SPDX-License-Identifier: GPL-3.0-or-later
// The program block: the title, the briefing screen first (the main window), then the flight
// screen, and the message loop until a terminate request.
#include "render/scene.h"
#include "toolkit/application.h"
#include "toolkit/dialogs.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

int main(int argc, char *argv[])
{
    // On X11 the playfield repaints a few small rectangles every 30 ms. Through shared memory each
    // such paint waits for the X server to finish reading the last one (a round trip per tick);
    // sent in the requests themselves they cost a third less CPU. Only read by the X11 platform.
    qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(talvo::Application::kTitle);
    QApplication::setDesktopFileName(QStringLiteral("io.github.talvo.Talvo"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(talvo::gameIcon())));
    // Every way out goes through the terminate request, never through the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);

    talvo::Application application;
    talvo::MessageBoxes dialogs;
    talvo::TForm1 form1(application, dialogs);
    talvo::TForm2 form2(application, dialogs);
    form1.setFlightScreen(&form2);
    form2.setBriefingScreen(&form1);

    form1.show();
    return QApplication::exec();
}
