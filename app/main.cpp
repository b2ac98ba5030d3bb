// SPDX-License-Identifier: GPL-3.0-or-later
// The program block: the application, the command line, both screens, and the message loop until
// an exit request.
#include "levellookup.h"
#include "program.h"
#include "tapewatch.h"

#include <QCommandLineParser>
#include <cstdio>
#include <optional>

namespace {

// Reads the command line twice, first under a plain core application that needs no display, then
// under the real one, and goes on to either a tape playback or a game. Both ways build their
// object on the stack, where it outlives the message loop, and return the loop's result as the
// process status. The options are shared constants, so the parsers and the later lookups agree on
// their names.
const QCommandLineOption kRecordOption(QStringLiteral("record"),
                                       QStringLiteral("Write a tape of every flight into DIR, "
                                                      "one file a flight."),
                                       QStringLiteral("DIR"));
const QCommandLineOption kWatchOption(QStringLiteral("watch"),
                                      QStringLiteral("Play the flight on TAPE back, then end."),
                                      QStringLiteral("TAPE"));

// Both parsers are filled here, so the first pass knows the same options as the second and reads
// the arguments the same way.
void describeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Steer a drifting vessel through a maze of bots."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(kRecordOption);
    parser.addOption(kWatchOption);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The level set to play; without it talvo.dat in the working directory, "
                       "else the installed one."),
        QStringLiteral("[FILE]"));
}

// A usage error on the terminal, with the status the command line's own errors end with.
int usageError(const char *message)
{
    std::fprintf(stderr, "talvo: %s\n", message);
    return 2;
}

// Has the signature of TapeRecorder::Report, so play() can hand it over as the recorder's way to
// speak.
void reportOnTerminal(const QString &problem)
{
    std::fprintf(stderr, "talvo: %s\n", qPrintable(problem));
}

int watch(const QString &tape)
{
    talvo::TapeWatch watch;
    // A refused tape has already been explained in a box by load(), so this only returns a failing
    // status, without entering the message loop.
    if (!watch.load(tape))
        return 1;
    watch.start();
    return talvo::GameApplication::exec();
}

int play(const std::optional<QString> &named, const std::optional<QString> &recordInto)
{
    talvo::Program program;
    // The origin goes along with the path because the path alone doesn't tell whether the player
    // chose the file: a named "talvo.dat" and a looked-up one read the same.
    program.flightScreen().setLevelFile(talvo::findLevelFile(named, talvo::installedLevelFile()),
                                        named ? talvo::LevelFileOrigin::Named
                                              : talvo::LevelFileOrigin::LookedUp);
    // The recorder is attached before the program starts, so the first flight is taped too.
    if (recordInto)
        program.recordInto(*recordInto, reportOnTerminal);
    program.start();
    return talvo::GameApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    {
        // --help and --version answer on the terminal, with no display needed.
        QCoreApplication plain(argc, argv);
        // The version option prints the application's version, so this must be set before
        // process() runs.
        QCoreApplication::setApplicationVersion(QStringLiteral(TALVO_VERSION));
        QCommandLineParser parser;
        describeCommandLine(parser);
        // parse() only notes errors, where process() would exit on them. Mistakes, and options
        // only the graphical application takes out, such as -platform, are thus left to the second
        // pass.
        parser.parse(QCoreApplication::arguments());
        // process() prints the answer and ends the program here, before a display is opened.
        if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version")))
            parser.process(plain);
    }

    // Only one application object may exist at a time, so the plain one must be gone, at the end
    // of the block above, before this is built.
    talvo::GameApplication application(argc, argv);
    talvo::GameApplication::setApplicationVersion(QStringLiteral(TALVO_VERSION));
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return usageError("one level file at most");
    if (parser.isSet(kWatchOption)) {
        if (!files.isEmpty() || parser.isSet(kRecordOption))
            return usageError("--watch plays a tape alone, with no level file and no --record");
        return watch(parser.value(kWatchOption));
    }
    std::optional<QString> named;
    if (!files.isEmpty())
        named = files.front();
    std::optional<QString> recordInto;
    if (parser.isSet(kRecordOption))
        recordInto = parser.value(kRecordOption);
    return play(named, recordInto);
}
