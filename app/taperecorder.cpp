// SPDX-License-Identifier: GPL-3.0-or-later
#include "taperecorder.h"

#include "model/game.h"
#include "model/tape.h"
#include "model/tapereplay.h"
#include "ui/flightscreen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace talvo {

// Turns each finished flight into a file. A flight's start fixes its time and the level file's
// hash; its end brings the tape, which gets that hash, a free name and an all-or-nothing save. A
// failure stops neither the game nor later attempts, but only the first reaches the report
// function. The game and the screen are held by reference and must outlive the recorder.
TapeRecorder::TapeRecorder(const Game &game, FlightScreen &screen, QString directory, Report report)
    : m_game(game), m_screen(screen), m_taping(game, screen), m_directory(std::move(directory)),
      m_report(std::move(report))
{
    connect(&screen, &FlightScreen::flightStarted, this, &TapeRecorder::begin);
    connect(&m_taping, &FlightTaping::taped, this, &TapeRecorder::keep);
    // The result is ignored: the connections stay, and keep() tries the directory again. The
    // report function may therefore be called before the constructor returns.
    prepareDirectory();
}

bool TapeRecorder::prepareDirectory()
{
    const QFileInfo info(m_directory);
    QString problem;
    if (info.exists() && !info.isDir())
        problem = QStringLiteral("it is not a directory");
    else if (!info.exists() && !QDir().mkpath(m_directory))
        problem = QStringLiteral("it cannot be created");
    else if (!QFileInfo(m_directory).isWritable())
        problem = QStringLiteral("it is not writable");
    if (problem.isEmpty())
        return true;
    reportOnce(QStringLiteral("cannot record flights into %1: %2").arg(m_directory, problem));
    return false;
}

// The hash is taken now and not at the end, because the level file may be replaced while the
// flight is under way.
void TapeRecorder::begin()
{
    m_started = QDateTime::currentDateTime();
    m_levelSetSha256 = levelSetSha256();
}

void TapeRecorder::keep(const Tape &flown)
{
    Tape tape = flown;
    tape.levelSetSha256 = m_levelSetSha256.toStdString();
    // Checked again for each tape, since the directory may have been removed or locked since the
    // last one; a missing one is created anew.
    if (prepareDirectory())
        write(freeFileName(), writeTape(tape));
}

// The SHA-256 of the level file the flight's map came from, as the level start read it; empty when
// it cannot be read now.
QString TapeRecorder::levelSetSha256() const
{
    QFile file(m_screen.levelFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// The flight's name in the directory; a second flight of the level in the same second gets a
// number.
QString TapeRecorder::freeFileName() const
{
    // The time is the one begin() stored, but the level is read from the game now, so the game
    // must still hold the flight just taped.
    const QString stem = m_started.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) +
                         QStringLiteral("-level") + QString::number(m_game.flight().level);
    const QDir directory(m_directory);
    QString name = directory.filePath(stem + QStringLiteral(".tape"));
    // Numbers start at 2: if "...-level3.tape" exists, the next names tried are
    // "...-level3-2.tape", then "...-level3-3.tape".
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = directory.filePath(stem + QStringLiteral("-%1.tape").arg(n));
    return name;
}

void TapeRecorder::write(const QString &path, const std::string &text)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that commit() renames to the path, so a short write or
    // failed commit leaves no partial tape, and the path isn't listed as written.
    if (file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.commit()) {
        m_written.push_back(path);
        return;
    }
    reportOnce(QStringLiteral("cannot write the tape %1: %2").arg(path, file.errorString()));
}

void TapeRecorder::reportOnce(const QString &problem)
{
    if (m_reported)
        return;
    m_reported = true;
    m_report(problem);
}

} // namespace talvo
