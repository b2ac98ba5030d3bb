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
    return QApplication::exec();
}
