// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelfiles.h"

#include "editableset.h"
#include "levelanalysis/levelset.h"
#include "model/levelfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace talvo::editor {

// Moves level sets between disk and the editor, and keeps unsaved edits in a recovery file named
// after the process that wrote it. Errors come back as text, where an empty string means success.
// RecoveryFile builds its path once from the state directory and its own pid; findOrphan lists the
// same directory, takes the pid back out of each name and passes over files whose process still
// runs. The name format therefore has to stay the same on both sides.
OpenedSet readLevelSetFile(const QString &path)
{
    const std::string name = QFile::encodeName(path).toStdString();
    levels::LevelSet set = editableSet(levels::loadLevelSet(name), name);
    OpenedSet opened;
    if (set.error.empty())
        opened.levels = std::move(set.levels);
    else
        opened.error = QString::fromLocal8Bit(set.error.c_str());
    return opened;
}

QString writeLevelSetFile(const QString &path, const std::vector<TileMap> &levels)
{
    std::string error;
    if (levels::saveLevelSet(QFile::encodeName(path).toStdString(), levels, error))
        return {};
    return QString::fromLocal8Bit(error.c_str());
}

QString userLevelDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/talvo");
}

QString installedLevelSet()
{
    // Both candidates are resolved against the program's folder, not the working directory, so the
    // result does not depend on where the editor was started.
    const QDir here(QCoreApplication::applicationDirPath());
    // In the build tree the level file lies beside the programs; installed, it lies where the
    // build put it relative to them.
    for (const QString &candidate : {here.filePath(QString::fromLatin1(kLevelFileName)),
                                     here.filePath(QStringLiteral(TALVO_EDITOR_LEVEL_SET))}) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

namespace {

QString stateDirectory()
{
    // The XDG state directory; Qt 6.4 has no name for it yet.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset or empty variable is not an absolute path either, so one test sends those and
    // relative values to the default.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/talvo");
}

// The constructor builds names from these two and findOrphan cuts them off again, which leaves
// just the pid.
const QString kRecoveryPrefix = QStringLiteral("editor-recovery-");
const QString kRecoverySuffix = QStringLiteral(".dat");

// A process that has died but not yet been reaped (a zombie) still answers kill(pid, 0): its
// state in /proc tells it apart, so a killed editor's edits are offered at once.
bool isZombie(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Without a readable stat file the answer is no, so processRunning then goes by kill alone.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // "pid (name) S ...": the state follows the name's closing parenthesis.
    const qsizetype close = line.lastIndexOf(')');
    // The last parenthesis counts because the name may contain some itself. In "42 (talvo) Z" it
    // is at index 9 and the state at 11.
    return close >= 0 && close + 2 < line.size() && line[close + 2] == 'Z';
}

bool processRunning(qint64 pid)
{
    // Signal 0 delivers nothing and just tests for existence; EPERM means the process exists but
    // belongs to another user. Zero and negative numbers would address process groups, hence the
    // first test.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM) && !isZombie(pid);
}

} // namespace

RecoveryFile::RecoveryFile()
    : m_path(stateDirectory() + QLatin1Char('/') + kRecoveryPrefix +
             QString::number(QCoreApplication::applicationPid()) + kRecoverySuffix)
{}

bool RecoveryFile::write(const RecoveredSet &set) const
{
    QDir().mkpath(QFileInfo(m_path).path());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string bytes = encodeRecovery(set);
    file.write(bytes.data(), qint64(bytes.size()));
    // QSaveFile remembers a failed write and commit then returns false, leaving the earlier
    // recovery file in place, so the write above needs no check.
    return file.commit();
}

void RecoveryFile::remove() const
{
    QFile::remove(m_path);
}

std::optional<RecoveryFile::Orphan> RecoveryFile::findOrphan()
{
    const QDir dir(stateDirectory());
    std::optional<Orphan> newest;
    for (const QFileInfo &info :
         dir.entryInfoList({kRecoveryPrefix + QLatin1Char('*') + kRecoverySuffix}, QDir::Files)) {
        // "editor-recovery-4711.dat" becomes "4711.dat" here and "4711" after the chop.
        QString pid = info.fileName().mid(kRecoveryPrefix.size());
        pid.chop(kRecoverySuffix.size());
        bool number = false;
        const qint64 owner = pid.toLongLong(&number);
        if (!number || owner == QCoreApplication::applicationPid() || processRunning(owner))
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // At most 1 MiB (1048576 bytes) is read; whatever lies beyond that never reaches
        // decodeRecovery.
        const QByteArray bytes = file.read(1 << 20);
        auto set = decodeRecovery(std::string_view(bytes.constData(), size_t(bytes.size())));
        if (!set)
            continue;
        // Compared just after decoding succeeds, so a newer unreadable file cannot hide an older
        // good one.
        if (!newest || info.lastModified() > newest->written)
            newest = Orphan{info.filePath(), info.lastModified(), std::move(*set)};
    }
    return newest;
}

bool writableInPlace(const QString &path)
{
    const QFileInfo file(path);
    // The folder matters as much as the file, because the replacement is created in it and renamed
    // over the old one.
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

} // namespace talvo::editor
