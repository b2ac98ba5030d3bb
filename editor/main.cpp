// SPDX-License-Identifier: GPL-3.0-or-later
// talvo-editor [FILE]: the level editor on a level set, a copy of the installed one without FILE.
#include "editordialogs.h"
#include "editorwindow.h"
#include "render/sheets.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvo-editor"));
    QApplication::setDesktopFileName(QStringLiteral(TALVO_EDITOR_APP_ID));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(talvo::gameIcon())));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Make and check levels for Talvo."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The level set to open (talvo.dat)."));
    parser.process(application);

    talvo::editor::EditorDialogs dialogs;
    talvo::editor::EditorWindow window(dialogs);
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty() || !window.openFile(files.first()))
        window.openInstalledCopy();
    window.show();
    // Once the window is up, so the question has a window to belong to.
    QTimer::singleShot(0, &window, [&window] { window.offerRecovery(); });
    const int status = QApplication::exec();
    // A playtest still building its players' tables cannot be stopped, and nothing it finds is
    // wanted now: everything is saved or kept, so the process ends without waiting for it.
    if (window.proof().running() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
