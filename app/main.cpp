// SPDX-License-Identifier: GPL-3.0-or-later
// The program block: the application, the command line, both screens, and the message loop until
// an exit request.
#include "levellookup.h"
#include "program.h"

#include <QCommandLineParser>
#include <cstdio>
#include <optional>

namespace {

void describeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Steer a drifting vessel through a maze of bots."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The level set to play; without it talvo.dat in the working directory, "
                       "else the installed one."),
        QStringLiteral("[FILE]"));
}

} // namespace

int main(int argc, char *argv[])
{
    {
        // --help and --version answer on the terminal, with no display needed.
        QCoreApplication plain(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(TALVO_VERSION));
        QCommandLineParser parser;
        describeCommandLine(parser);
        parser.parse(QCoreApplication::arguments());
        if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version")))
            parser.process(plain);
    }

    talvo::GameApplication application(argc, argv);
    talvo::GameApplication::setApplicationVersion(QStringLiteral(TALVO_VERSION));
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs("talvo: one level file at most\n", stderr);
        return 2;
    }
    std::optional<QString> named;
    if (!files.isEmpty())
        named = files.front();

    talvo::Program program;
    program.flightScreen().setLevelFile(talvo::findLevelFile(named, talvo::installedLevelFile()));
    program.start();
    return talvo::GameApplication::exec();
}
