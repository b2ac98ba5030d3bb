// SPDX-License-Identifier: GPL-3.0-or-later
// Tapes through the program: every flight flown with recording on is written as a tape of the
// presses the flight screen landed, and a tape is watched in the flight screen to its ending's box,
// or refused before anything is shown.
#include "app/tapewatch.h"
#include "harness.h"
#include "model/tapefile.h"
#include "model/tapereplay.h"

#include <QRegularExpression>
#include <string>

namespace talvo::test {
namespace {

// The level file of the harness, havenLevelFile(), as sha256sum prints it.
constexpr char kHavenSetSha256[] =
    "c8d111b517236fba39f0cd53a1a2a8ad977c4866501bf034aed98dffe476179e";

class Tapes : public Screens
{
protected:
    void recordInto(const std::filesystem::path &directory)
    {
        program->recordInto(QString::fromStdString(directory.string()),
                            [this](const QString &problem) { reports.push_back(problem); });
    }
    const QStringList &written() const { return program->recorder()->written(); }

    // A flight of level 0 with recording on, from Continue to its end; `fly` presses and ticks.
    QString recordFlight(const std::function<void()> &fly)
    {
        program->resumeGame(CampaignRecord{});
        startFlight(briefingUi().continueButton);
        const qsizetype before = written().size();
        fly();
        EXPECT_EQ(written().size(), before + 1) << "one tape a flight";
        flightScreen->hide();
        briefingScreen->show();
        if (exitRequest().isRequested())
            clearQuitRequest();
        return written().empty() ? QString() : written().back();
    }

    // A tape of level 0 pushed right once and flown to its end.
    QString rightwardTape()
    {
        recordInto(dir.file("tapes"));
        return recordFlight([&] {
            press(Qt::Key_Right);
            flyUntilEnd();
        });
    }

    // The tape at `path` loaded into `watch` and started, its clock in the test's hands.
    static void startWatching(TapeWatch &watch, const QString &path)
    {
        ASSERT_TRUE(watch.load(path));
        watch.flightScreen().tickTimer().setManual(true);
        watch.start();
    }

    static Tape tapeIn(const QString &path)
    {
        const TapeReading reading = readTapeFile(path.toStdString());
        EXPECT_EQ(reading.error, "") << path.toStdString();
        return reading.tape;
    }

    // Watches the tape with the arrows pressed at its start, to the end: the box (or none) and the
    // flight the tape recorded, and the program's game untouched.
    void expectWatchedToTheEnd(const QString &path, const Tape &tape, const QString &box)
    {
        const CampaignRecord flown = record();
        ScriptedDialogs watchDialogs;
        TapeWatch watch(watchDialogs);
        ASSERT_TRUE(watch.load(path));
        watch.flightScreen().tickTimer().setManual(true);
        watch.start();
        ASSERT_TRUE(watch.flightScreen().isVisible());
        QTest::keyClick(&watch.flightScreen(), Qt::Key_Left);
        QTest::keyClick(&watch.flightScreen(), Qt::Key_Up);
        for (int i = 0; i < 1000 && !watch.exitRequest().isRequested(); ++i)
            ASSERT_TRUE(watch.flightScreen().tickTimer().fire());
        EXPECT_TRUE(watch.exitRequest().isRequested());
        EXPECT_EQ(watchDialogs.calls.size(), box.isEmpty() ? 0u : 1u);
        EXPECT_EQ(watchDialogs.calls.empty() ? QString() : watchDialogs.calls[0].text, box);
        EXPECT_EQ(watch.flightScreen().ticksFlown(), tape.ending.ticks);
        EXPECT_EQ(flightChecksum(watch.game().flight()), tape.ending.checksum);
        EXPECT_EQ(record(), flown) << "the watch has a game of its own";
        watch.flightScreen().hide();
        clearQuitRequest();
    }

    QStringList reports;
};

TEST_F(Tapes, AFlightIsWrittenWithThePressesThatLanded)
{
    recordInto(dir.file("tapes/new")); // created, with its parent
    startFlight(briefingUi().continueButton);
    press(Qt::Key_Right);
    ASSERT_TRUE(flightScreen->tickTimer().fire());
    ASSERT_TRUE(flightScreen->tickTimer().fire());
    press(Qt::Key_Up);
    press(Qt::Key_Down);
    press(Qt::Key_A); // no key of the flight's
    flyUntilEnd();

    ASSERT_EQ(written().size(), 1);
    const QString name = QFileInfo(written()[0]).fileName();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-level0\.tape$)"))
            .match(name)
            .hasMatch())
        << name.toStdString();
    EXPECT_EQ(QFileInfo(written()[0]).dir().path(),
              QString::fromStdString(dir.file("tapes/new").string()));
    const Tape tape = tapeIn(written()[0]);
    EXPECT_EQ(tape.presses,
              (std::vector<KeyPress>{{0, kRecordedRight}, {2, kRecordedUp}, {2, kRecordedDown}}));
    EXPECT_EQ(tape.levelSetSha256, kHavenSetSha256);
    EXPECT_EQ(tape.level, 0);
    EXPECT_EQ(tape.grades, (Grades{0, 6, 6}));
    EXPECT_EQ(tape.seed, 7u);
    EXPECT_EQ(tape.map, havenMap());
    EXPECT_EQ(tape.ending.outcome, TapeOutcome::Won);
    EXPECT_EQ(tape.ending.ticks, 19);
    EXPECT_EQ(replayTape(tape).mismatch, "");

    // The next flight, level 1 with the shield upgrade taken, lost into the wall: a tape of its
    // own, with the grades it flew with.
    startFlight(briefingUi().continueButton);
    press(Qt::Key_Left);
    flyUntilEnd();
    ASSERT_EQ(written().size(), 2);
    EXPECT_TRUE(written()[1].endsWith(QStringLiteral("-level1.tape")))
        << written()[1].toStdString();
    const Tape lost = tapeIn(written()[1]);
    EXPECT_EQ(lost.level, 1);
    EXPECT_EQ(lost.grades, (Grades{0, 6, 5}));
    EXPECT_EQ(lost.presses, (std::vector<KeyPress>{{0, kRecordedLeft}}));
    EXPECT_EQ(lost.ending.outcome, TapeOutcome::Lost);
    EXPECT_EQ(replayTape(lost).mismatch, "");
    EXPECT_TRUE(reports.empty()) << reports.join(u'\n').toStdString();
}

// Each ending the game can reach, recorded through the program and then watched: the watch ends in
// the box the game showed at that ending (none for Escape or a closed window), whatever the
// watcher presses, and with the flight the tape recorded.
TEST_F(Tapes, EveryEndingIsRecordedAndWatchedToItsBox)
{
    recordInto(dir.file("tapes"));
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(flightScreen->tickTimer().fire());
    };
    struct Case
    {
        const char *name;
        std::function<void()> fly;
        TapeOutcome outcome;
        int32_t ticks;
        const char *box; // the last box of the flight and of its watch; null for none
    };
    const Case cases[] = {
        {"won",
         [&] {
             press(Qt::Key_Right);
             flyUntilEnd();
         },
         TapeOutcome::Won, 19, "level 0 completed."},
        {"lost",
         [&] {
             press(Qt::Key_Left);
             flyUntilEnd();
         },
         TapeOutcome::Lost, 30, "level 0 failed."},
        {"quit",
         [&] {
             press(Qt::Key_Right);
             ticks(5);
             press(Qt::Key_Escape);
         },
         TapeOutcome::Quit, 5, nullptr},
        {"unfinished",
         [&] {
             press(Qt::Key_Down);
             ticks(7);
             flightScreen->close();
         },
         TapeOutcome::Unfinished, 7, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.calls.clear();
        const QString path = recordFlight(c.fly);
        const Tape tape = tapeIn(path);
        EXPECT_EQ(tape.ending.outcome, c.outcome);
        EXPECT_EQ(tape.ending.ticks, c.ticks);
        EXPECT_EQ(replayTape(tape).mismatch, "");
        const QString box = c.box ? QString::fromLatin1(c.box) : QString();
        EXPECT_EQ(lastBoxText(), box);
        expectWatchedToTheEnd(path, tape, box);
    }
}

// Space pauses a watched flight, and says so in the caption; the full stop runs one tick while
// it is paused; Space goes on.
TEST_F(Tapes, AWatchPausesAndStepsATickAtATime)
{
    const QString path = rightwardTape();
    ScriptedDialogs watchDialogs;
    TapeWatch watch(watchDialogs);
    startWatching(watch, path);
    FlightScreen &screen = watch.flightScreen();
    ASSERT_TRUE(screen.tickTimer().fire());
    QTest::keyClick(&screen, Qt::Key_Space);
    EXPECT_EQ(screen.windowTitle(),
              QStringLiteral("Talvo - level 0 - paused (Space goes on, . steps)"));
    EXPECT_FALSE(screen.tickTimer().fire()) << "paused";
    QTest::keyClick(&screen, Qt::Key_Period);
    QTest::keyClick(&screen, Qt::Key_Period);
    EXPECT_EQ(screen.ticksFlown(), 3);
    QTest::keyClick(&screen, Qt::Key_Space);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Talvo - level 0"));
    EXPECT_TRUE(screen.tickTimer().fire());
    EXPECT_EQ(screen.ticksFlown(), 4);
    QTest::keyClick(&screen, Qt::Key_Escape);
    screen.hide();
    clearQuitRequest();
}

TEST_F(Tapes, EscapeStopsAWatchAndOtherKeysDoNothing)
{
    const QString path = rightwardTape();
    ScriptedDialogs watchDialogs;
    TapeWatch watch(watchDialogs);
    startWatching(watch, path);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(watch.flightScreen().tickTimer().fire());
    const Flight before = watch.game().flight();
    QTest::keyClick(&watch.flightScreen(), Qt::Key_Down);
    EXPECT_EQ(watch.game().flight(), before);
    EXPECT_FALSE(watch.exitRequest().isRequested());
    QTest::keyClick(&watch.flightScreen(), Qt::Key_Escape);
    EXPECT_TRUE(watch.exitRequest().isRequested());
    EXPECT_TRUE(watchDialogs.calls.empty());
    EXPECT_FALSE(watch.flightScreen().tickTimer().fire()) << "no tick after the stop";
    EXPECT_EQ(watch.flightScreen().ticksFlown(), 3);
    watch.flightScreen().hide();
    clearQuitRequest();
}

TEST_F(Tapes, AWatchRefusesATapeThatIsWrongOrNoTapeByNameAndReason)
{
    recordInto(dir.file("tapes"));
    const QString path = recordFlight([&] {
        press(Qt::Key_Right);
        flyUntilEnd();
    });
    const std::string text = readFileText(path.toStdString());
    auto writeText = [&](const char *name, const std::string &content) {
        const std::filesystem::path file = dir.file(name);
        std::ofstream(file, std::ios::binary) << content;
        return QString::fromStdString(file.string());
    };
    std::string pushedLate = text;
    pushedLate.replace(pushedLate.find("press 0 right"), 13, "press 1 right");
    struct Case
    {
        QString path;
        const char *reason;
    };
    const Case cases[] = {
        {writeText("late.tape", pushedLate),
         "its flight does not reach its ending: it reached unfinished at tick 19 (checksum "
         "0db03699d6962a2b), not won at tick 19 (checksum 6da0852dfa99f51c)"},
        {writeText("cut.tape", text.substr(0, text.find("presses"))),
         "line 27: the tape ends here, cut short"},
        {QString::fromStdString(dir.file("absent.tape").string()), "no such file"},
        {QString::fromStdString(dir.file("tapes").string()), "a directory, not a tape"},
    };
    for (const Case &c : cases) {
        ScriptedDialogs watchDialogs;
        TapeWatch watch(watchDialogs);
        EXPECT_FALSE(watch.load(c.path));
        ASSERT_EQ(watchDialogs.calls.size(), 1u);
        EXPECT_EQ(watchDialogs.calls[0].kind, Box::Message);
        EXPECT_EQ(watchDialogs.calls[0].text.toStdString(),
                  "Cannot watch the tape " + c.path.toStdString() + ": " + c.reason + ".");
        EXPECT_FALSE(watch.flightScreen().isVisible());
    }
}

// A directory that cannot take tapes is said once; the game goes on without them.
TEST_F(Tapes, AnUnwritableDirectoryIsReportedOnceAndTheGameGoesOn)
{
    const std::filesystem::path taken = dir.write("taken", {1});
    recordInto(taken);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0], QStringLiteral("cannot record flights into ") +
                              QString::fromStdString(taken.string()) +
                              QStringLiteral(": it is not a directory"));
    for (int flight = 0; flight < 2; ++flight) {
        startFlight(briefingUi().continueButton);
        press(Qt::Key_Right);
        flyUntilEnd();
        EXPECT_TRUE(briefingScreen->isVisible());
    }
    EXPECT_EQ(record().level, 2);
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(written().isEmpty());
}

} // namespace
} // namespace talvo::test
