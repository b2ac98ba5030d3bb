// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/application.h"
#include "toolkit/dialogs.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QApplication>
#include <memory>

namespace talvo {

// The QApplication as the game runs it: what the platform reads while it starts is set before
// it exists, and the title, the icon and the quit rule right after.
class GameApplication : public QApplication
{
public:
    GameApplication(int &argc, char **argv);

private:
    static int &beforeStart(int &argc);
};

// The program block: the terminate request, the message boxes, and both screens, the briefing
// screen first (the main window), linked to each other. The game, the probe and the tests all
// build it here, so they run the same program.
class Program
{
public:
    // With the real message boxes.
    Program();
    // With boxes someone else answers.
    explicit Program(Dialogs &dialogs);
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    ~Program();

    // The briefing screen appears, as when the message loop starts.
    void start();

    Application &application() { return m_application; }
    Dialogs &dialogs() { return m_dialogs; }
    TForm1 &form1() { return m_form1; }
    TForm2 &form2() { return m_form2; }

private:
    Program(std::unique_ptr<MessageBoxes> ownBoxes, Dialogs *dialogs);

    std::unique_ptr<MessageBoxes> m_ownBoxes;
    Application m_application;
    Dialogs &m_dialogs;
    TForm1 m_form1;
    TForm2 m_form2;
};

} // namespace talvo
