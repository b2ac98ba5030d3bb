// SPDX-License-Identifier: GPL-3.0-or-later
#include "recoverykeeper.h"

#include <QFile>
#include <QLocale>

namespace talvo::editor {

namespace {

// Keeps a document's unsaved edits in a recovery file and turns a file left by another run back
// into a document. Two timers, one repeating and one restarted by keepSoon(), both end in keep(),
// which writes or removes the file by whether the document is modified. offer() goes the other
// way: it finds a leftover file, asks once, and lays its levels over the set on disk.
constexpr int32_t kRecoverySeconds = 30;
// After an edit: long enough that a drag's steps are one write, short enough to lose little.
constexpr int32_t kAfterEditMilliseconds = 1500;

// The tests shorten it.
int32_t recoverySeconds()
{
    bool ok = false;
    const int32_t seconds = qEnvironmentVariableIntValue("TALVO_EDITOR_RECOVERY_SECONDS", &ok);
    // Unset, not a number, zero or negative all fall back to 30 seconds.
    return ok && seconds > 0 ? seconds : kRecoverySeconds;
}

// The recovered levels as edits over the saved ones, so they show as unsaved and undo goes back
// to what is on disk.
LevelDocument asEditsOf(const QString &source, const std::vector<TileMap> &levels)
{
    // A new set, or a source that yields no levels, gets a default document as the base instead.
    OpenedSet base = source.isEmpty() ? OpenedSet{} : readLevelSetFile(source);
    LevelDocument document =
        base.levels.empty() ? LevelDocument() : LevelDocument(std::move(base.levels));
    for (int32_t slot = 0; slot < document.levelCount(); ++slot) {
        // Levels equal to the saved ones are skipped, so they add no edit to undo.
        if (document.level(slot) != levels[size_t(slot)])
            document.replaceLevel(slot, levels[size_t(slot)]);
    }
    return document;
}

} // namespace

RecoveryKeeper::RecoveryKeeper(const LevelDocument &document, std::function<QString()> source)
    : m_document(document), m_source(std::move(source))
{
    connect(&m_timer, &QTimer::timeout, this, &RecoveryKeeper::keep);
    m_timer.start(recoverySeconds() * 1000);
    m_soon.setSingleShot(true);
    m_soon.setInterval(kAfterEditMilliseconds);
    connect(&m_soon, &QTimer::timeout, this, &RecoveryKeeper::keep);
}

void RecoveryKeeper::keepSoon()
{
    // Starting a running timer restarts it: edits at 0 and 1 s give one write at 2.5 s.
    m_soon.start();
}

void RecoveryKeeper::keep()
{
    // Unmodified also covers edits undone back to the saved state, whose old file must not be
    // offered later.
    if (m_document.modified())
        m_file.write({m_source().toStdString(), m_document.levels()});
    else
        m_file.remove();
}

void RecoveryKeeper::discard()
{
    m_file.remove();
}

std::optional<RecoveryKeeper::Recovered> RecoveryKeeper::offer(QWidget *parent,
                                                               EditorDialogs &dialogs)
{
    const auto orphan = RecoveryFile::findOrphan();
    if (!orphan)
        return std::nullopt;
    const QString source = QString::fromStdString(orphan->set.source);
    const QString what = source.isEmpty() ? QStringLiteral("a new level set") : source;
    const bool take = dialogs.confirm(
        parent, QStringLiteral("The level editor did not close normally. It had kept unsaved "
                               "edits of %1, last at %2. Open them? If not, they are discarded.")
                    .arg(what, QLocale().toString(orphan->written, QLocale::ShortFormat)));
    // Removed whatever the answer; the levels are already in memory.
    QFile::remove(orphan->path);
    if (!take)
        return std::nullopt;
    return Recovered{asEditsOf(source, orphan->set.levels), source};
}

} // namespace talvo::editor
