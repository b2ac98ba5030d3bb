// SPDX-License-Identifier: GPL-3.0-or-later
#include "setfiles.h"

#include "analysis.h"
#include "levelanalysis/notation.h"
#include "wording.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace talvo::editor {

namespace {

// Moves level sets, single levels and tapes between the document and files, asking through the
// dialogs on the way. save() and saveAs() settle on a path, by way of saveCopyOf() when the set's
// own place cannot be written, and meet in writeTo(), which checks the levels, writes them, and
// only after success updates the location, the saved mark and the recent files. A false result
// carries a cancel or a failure back up, so settleUnsaved() and playInGame() do not go on as if
// the set were saved. An empty m_path stands for a set never saved.
const QString kLevelSetFilter = QStringLiteral("Level sets (*.dat);;All files (*)");
const QString kLevelSourceFilter = QStringLiteral("Level sources (*.txt);;All files (*)");
const QString kTapeFilter = QStringLiteral("Tapes (*.tape);;All files (*)");
// 1 MiB: importLevel() reads no more than this, however large the chosen file is.
constexpr qint64 kLargestLevelText = 1 << 20;
constexpr int32_t kStatusMilliseconds = 5000;

// A name typed without an extension gets the one the dialog's filter asks for.
QString withSuffix(const QString &path, const QString &suffix)
{
    // An empty path is a cancelled dialog and must stay empty, as the callers test for it
    // afterwards. "level3" becomes "level3.txt", while "level.3" already has a suffix and is kept
    // as typed.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

// A single level with both pads is enough; an empty set gives false.
bool anyLevelHasBothPads(const std::vector<TileMap> &levels)
{
    for (size_t slot = 0; slot < levels.size(); ++slot) {
        if (padProblems(levels[slot], int32_t(slot)).empty())
            return true;
    }
    return false;
}

QString defaultSavePath(const QString &fileName)
{
    // Made beforehand so that the dialog can open in it; mkpath() also creates missing parents and
    // accepts a folder that exists.
    QDir().mkpath(userLevelDirectory());
    return userLevelDirectory() + QLatin1Char('/') + fileName;
}

QString findGame()
{
    // The game beside the editor comes first, so that an editor and a game installed together stay
    // a pair. Then comes the PATH, and last /usr/games, which a PATH may leave out. Empty when all
    // three fail.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/talvo");
    if (QFileInfo(beside).isExecutable())
        return beside;
    QString found = QStandardPaths::findExecutable(QStringLiteral("talvo"));
    if (found.isEmpty())
        found =
            QStandardPaths::findExecutable(QStringLiteral("talvo"), {QStringLiteral("/usr/games")});
    return found;
}

} // namespace

SetFiles::SetFiles(QWidget &window, EditorDialogs &dialogs, LevelDocument &document,
                   LevelVerdicts &verdicts)
    : m_window(window), m_dialogs(dialogs), m_document(document), m_verdicts(verdicts)
{}

// Path and flag are set together because save() reads them as a pair to choose between writing in
// place and saving a copy.
void SetFiles::setLocation(const QString &path, const QString &name, bool writable)
{
    m_path = path;
    m_name = name;
    m_writable = writable;
}

QString SetFiles::folderOfSet() const
{
    return m_path.isEmpty() ? QDir::homePath() : QFileInfo(m_path).path();
}

std::optional<std::vector<TileMap>> SetFiles::read(const QString &path)
{
    OpenedSet opened = readLevelSetFile(path);
    // Tested before the pads, so a file that cannot be read gets its error and not the question
    // about its levels.
    if (!opened.error.isEmpty()) {
        // Also on the terminal, for `talvo-editor FILE` started from one.
        qWarning("talvo-editor: %s", qPrintable(opened.error));
        m_dialogs.showMessage(&m_window, opened.error);
        return std::nullopt;
    }
    // The question is put only when no level has both pads. The document is not touched here: the
    // caller receives the levels and decides what to do with them.
    if (!anyLevelHasBothPads(opened.levels) &&
        !m_dialogs.confirm(&m_window,
                           QStringLiteral("%1 is as long as a level set, but none of its %2 "
                                          "levels has both a whole start pad and a whole goal "
                                          "pad: it may not be a level set at all.\n\n"
                                          "Open it anyway?")
                               .arg(path)
                               .arg(opened.levels.size()))) {
        return std::nullopt;
    }
    // A member of a local is not moved by a plain return, so without std::move every map would be
    // copied.
    return std::move(opened.levels);
}

QString SetFiles::chooseToOpen()
{
    // The folder used last wins over the current set's; with neither, the dialog starts in the
    // user's level directory, not at home as folderOfSet() would.
    return m_dialogs.openFileName(
        &m_window, QStringLiteral("Open Level Set"),
        m_recent.lastFolder(m_path.isEmpty() ? userLevelDirectory() : QFileInfo(m_path).path()),
        kLevelSetFilter);
}

const Verdict &SetFiles::verdictOf(int32_t slot)
{
    const TileMap &map = m_document.level(slot);
    // Looked up by slot and map together, so a verdict on an earlier state of the level is not
    // taken for this one, and an unchanged level is not checked again at each save.
    if (const Verdict *known = m_verdicts.find(slot, map))
        return *known;
    const CheckFindings findings = checkLevel(map, slot);
    // Only the first problem's message is kept as the failure; no message means the check found
    // nothing.
    m_verdicts.noteCheck(slot, map,
                         findings.problems.empty()
                             ? std::nullopt
                             : std::optional(findings.problems.front().message));
    return *m_verdicts.find(slot, map);
}

// Goes through every level before asking, so the person gets one question for the whole set. If
// level 4 fails the check and the oracle lost on 7 and 9, the text has two sections, the second
// naming "7, 9". Neither section forbids the save: the answer decides.
bool SetFiles::confirmLevelsBeforeSave()
{
    QStringList failures;
    QStringList unwon;
    for (int32_t slot = 0; slot < m_document.levelCount(); ++slot) {
        const Verdict &verdict = verdictOf(slot);
        if (verdict.failure)
            failures << sentence(*verdict.failure);
        if (verdict.oracleWon == false)
            unwon << QString::number(slot);
    }
    QStringList sections;
    if (!failures.isEmpty())
        sections << QStringLiteral("The check finds:\n") + failures.join(QLatin1Char('\n'));
    if (!unwon.isEmpty()) {
        sections << QStringLiteral("The oracle player, who sees every bot and never errs, won "
                                   "no flight of its playtest on level %1.")
                        .arg(unwon.join(QStringLiteral(", ")));
    }
    if (sections.isEmpty())
        return true;
    return m_dialogs.confirm(&m_window, sections.join(QStringLiteral("\n\n")) +
                                            QStringLiteral("\n\nSave the level set anyway?"));
}

bool SetFiles::writeTo(const QString &path)
{
    // Asked before the file is touched, so a refusal leaves both the file and the document's
    // unsaved state as they were.
    if (!confirmLevelsBeforeSave())
        return false;
    const QString error = writeLevelSetFile(path, m_document.levels());
    if (!error.isEmpty()) {
        m_dialogs.showMessage(&m_window, error);
        return false;
    }
    // The absolute path is kept, so that the set is still found if the working directory changes.
    const QFileInfo info(path);
    // save() passes m_path itself as `path`, so from here on `path` reads the new value.
    setLocation(info.absoluteFilePath(), info.fileName(), true);
    m_document.markSaved();
    m_recent.add(m_path);
    // Emitted once the location, the saved mark and the recent files are up to date, so whoever is
    // connected sees the finished state.
    emit saved();
    emit statusMessage(QStringLiteral("Saved %1").arg(m_path), kStatusMilliseconds);
    return true;
}

bool SetFiles::save()
{
    if (m_path.isEmpty())
        return saveAs();
    if (!m_writable) {
        // The set came from a place the user cannot write (the installed set, a read-only
        // folder): a copy goes elsewhere, and the person is told why they are asked where.
        return saveCopyOf(m_path);
    }
    return writeTo(m_path);
}

bool SetFiles::saveAs()
{
    // Proposing the set's own path would lead to a write that cannot succeed, so this goes the
    // same way as save().
    if (!m_path.isEmpty() && !m_writable)
        return saveCopyOf(m_path);
    // A set never saved is proposed under the game's own file name.
    const QString proposed =
        m_path.isEmpty() ? defaultSavePath(QString::fromLatin1(kLevelFileName)) : m_path;
    return saveTo(QStringLiteral("Save Level Set"), proposed, {});
}

bool SetFiles::saveCopyOf(const QString &readOnlyPath)
{
    const QString why = QStringLiteral("%1 cannot be written here").arg(readOnlyPath);
    // The reason is given three times: here, in the dialog's caption, and again by saveTo() if the
    // person cancels.
    emit statusMessage(why + QStringLiteral(": choose where to save a copy."), 0);
    return saveTo(QStringLiteral("Save a Copy (%1)").arg(why),
                  defaultSavePath(QFileInfo(readOnlyPath).fileName()), why);
}

bool SetFiles::saveTo(const QString &caption, const QString &proposed, const QString &why)
{
    const QString path =
        withSuffix(m_dialogs.saveFileName(&m_window, caption, proposed, kLevelSetFilter),
                   QStringLiteral("dat"));
    // Cancelled: nothing was checked or written, and the set keeps its old location.
    if (path.isEmpty()) {
        emit statusMessage(why.isEmpty() ? QStringLiteral("Not saved.")
                                         : QStringLiteral("Not saved: %1.").arg(why),
                           0);
        return false;
    }
    return writeTo(path);
}

bool SetFiles::settleUnsaved()
{
    if (!m_document.modified())
        return true;
    // Save passes on the result of save(), so a cancelled file dialog or a failed write counts as
    // not settled. Discard only gives leave to go on: the document still holds its edits until the
    // caller replaces them.
    switch (m_dialogs.askToSave(&m_window, m_name)) {
    case EditorDialogs::Unsaved::Save:
        return save();
    case EditorDialogs::Unsaved::Discard:
        return true;
    case EditorDialogs::Unsaved::Cancel:
        break;
    }
    return false;
}

bool SetFiles::importLevel(int32_t slot)
{
    const QString path = m_dialogs.openFileName(
        &m_window, QStringLiteral("Import Level %1").arg(slot), folderOfSet(), kLevelSourceFilter);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_dialogs.showMessage(
            &m_window, QStringLiteral("%1: cannot read it: %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray text = file.read(kLargestLevelText);
    // The view points into `text`, which therefore has to live through the call.
    const auto faults = m_document.importLevel(
        slot, std::string_view(text.constData(), size_t(text.size())), path.toStdString());
    if (!faults.empty()) {
        QStringList lines;
        // Ten at most, to keep the message box readable: of 25 faults, the first ten are shown.
        for (size_t i = 0; i < faults.size() && i < 10; ++i)
            lines << QString::fromStdString(faults[i]);
        m_dialogs.showMessage(&m_window, QStringLiteral("The level was not imported:\n") +
                                             lines.join(QLatin1Char('\n')));
        return false;
    }
    return true;
}

namespace {

// The header of the level source at `path` that an export replaces, if it is one: its author's
// comments stay above the new map.
std::string sourceHeaderAt(const QString &path)
{
    // A path where no file exists yet fails to open and gives an empty header, which makes
    // exportLevel() write its own.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A level source is a few kilobytes; a larger file is no source whose header to keep.
    constexpr qint64 kMostSourceBytes = 64 * 1024;
    // The extra byte tells a file at the limit from a larger one without reading it all: 65536
    // bytes pass, 65537 do not.
    const QByteArray bytes = file.read(kMostSourceBytes + 1);
    if (bytes.size() > kMostSourceBytes)
        return {};
    return levels::levelSourceHeader(std::string_view(bytes.constData(), size_t(bytes.size())));
}

} // namespace

void SetFiles::exportLevel(int32_t slot)
{
    const QString path =
        withSuffix(m_dialogs.saveFileName(&m_window, QStringLiteral("Export Level %1").arg(slot),
                                          folderOfSet() + QStringLiteral("/level%1.txt").arg(slot),
                                          kLevelSourceFilter),
                   QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    // Has to come before writeText(), which replaces the file the header is read from.
    const std::string header = sourceHeaderAt(path);
    const std::string text =
        header.empty()
            ? m_document.exportLevel(slot, "level " + std::to_string(slot) + ", from the editor")
            : m_document.exportLevelUnder(slot, header);
    if (!writeText(path, text))
        return;
    emit statusMessage(QStringLiteral("Exported level %1 to %2").arg(slot).arg(path),
                       kStatusMilliseconds);
}

void SetFiles::saveTape(const Tape &tape, const QString &name)
{
    const QString path =
        withSuffix(m_dialogs.saveFileName(&m_window, QStringLiteral("Save the Test Flight's Tape"),
                                          folderOfSet() + QLatin1Char('/') + name, kTapeFilter),
                   QStringLiteral("tape"));
    // The order matters: a cancelled dialog stops here before the tape is encoded or a file
    // opened.
    if (path.isEmpty() || !writeText(path, writeTape(tape)))
        return;
    emit statusMessage(QStringLiteral("Saved the test flight's tape to %1").arg(path),
                       kStatusMilliseconds);
}

// The whole text in the file at `path`, or a message that says why not.
bool SetFiles::writeText(const QString &path, const std::string &text)
{
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure at any
    // of the three steps leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) < 0 ||
        !file.commit()) {
        m_dialogs.showMessage(
            &m_window, QStringLiteral("%1: cannot write it: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool SetFiles::saveForTheGame()
{
    // Never saved, or not writable: save() opens the file dialog in both cases, and its result
    // decides whether the game starts.
    if (m_path.isEmpty() || !m_writable)
        return save(); // asks where, which is question enough
    // Without edits the file already holds what the game should play, so nothing is asked or
    // written.
    if (!m_document.modified())
        return true;
    // The game reads the file: the edits must be in it, and overwriting it is the person's call.
    if (!m_dialogs.confirm(&m_window, QStringLiteral("The game plays the level set as it is "
                                                     "saved. Save your changes to %1 first?")
                                          .arg(m_path))) {
        emit statusMessage(QStringLiteral("Not played: the changes are not saved."), 0);
        return false;
    }
    return save();
}

void SetFiles::playInGame()
{
    // A successful save sets m_path, so below it names a file even for a set that was new a moment
    // ago.
    if (!saveForTheGame())
        return;
    const QString game = findGame();
    // The save above stands even when no game is found.
    if (game.isEmpty()) {
        m_dialogs.showMessage(&m_window, QStringLiteral("The game, talvo, is neither beside the "
                                                        "editor nor on the PATH."));
        return;
    }
    // An argument list, no shell: the path reaches the game as one argument whatever it holds,
    // and being absolute it never reads as an option. The game also finds it in its working
    // directory by its usual name.
    const QFileInfo set(m_path);
    // Detached, so the game runs on if the editor closes; the result tells only whether it
    // started.
    if (!QProcess::startDetached(game, {set.absoluteFilePath()}, set.absolutePath()))
        m_dialogs.showMessage(&m_window, QStringLiteral("%1: cannot start it").arg(game));
}

} // namespace talvo::editor
