// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/replay.h"
#include "ui/flighttaping.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace talvo {

class FlightScreen;
class Game;

// Writes a tape of every flight the flight screen flies into a directory, one file a flight, named
// by the time it started and its level ("2026-12-18T01-58-03-level3.tape", so they sort by time).
// The tapes are FlightTaping's, with the level file's SHA-256.
class TapeRecorder : public QObject
{
public:
    // What went wrong, in a sentence that names the directory or file; said once.
    using Report = std::function<void(const QString &problem)>;

    // Creates `directory` when it is missing; a directory that cannot be written is reported
    // here, and the game goes on without tapes.
    TapeRecorder(const Game &game, FlightScreen &screen, QString directory, Report report);

    // The tapes written so far, in the order their flights ended.
    const QStringList &written() const { return m_written; }

private:
    void begin();
    void keep(const Tape &tape);
    bool prepareDirectory();
    QString levelSetSha256() const;
    QString freeFileName() const;
    void write(const QString &path, const std::string &text);
    void reportOnce(const QString &problem);

    const Game &m_game;
    FlightScreen &m_screen;
    FlightTaping m_taping;
    QString m_directory;
    Report m_report;
    bool m_reported = false;
    QStringList m_written;

    // The flight under way.
    QDateTime m_started;
    QString m_levelSetSha256;
};

} // namespace talvo
