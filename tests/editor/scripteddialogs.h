// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editor's boxes and file dialogs answered by a test, and what the window asked of them kept
// for the test to read.
#include "editor/editordialogs.h"
#include "editor/editorwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

// QStrings in a failed expectation as text rather than as bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace talvo::test {

using editor::EditorDialogs;
using editor::EditorWindow;

class ScriptedDialogs : public EditorDialogs
{
public:
    void showMessage(QWidget *, const QString &text) override { messages << text; }
    void information(QWidget *, const QString &text) override { messages << text; }
    bool confirm(QWidget *, const QString &text) override
    {
        questions << text;
        if (answers.empty()) {
            if (strict)
                ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return defaultAnswer;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ioError(QWidget *, const QString &text) override { messages << text; }
    Unsaved askToSave(QWidget *, const QString &) override { return unsaved; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return openAs;
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return saveAs;
    }

    QStringList messages;
    QStringList questions;
    std::deque<bool> answers;
    // A question without a scripted answer fails the test, or gets `defaultAnswer`.
    bool strict = true;
    bool defaultAnswer = false;
    Unsaved unsaved = Unsaved::Discard;
    QString openAs;
    QString saveAs;
};

inline QString pathOf(const std::filesystem::path &path)
{
    return QString::fromStdString(path.string());
}

// An environment variable set while this lives, and as it was afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const std::filesystem::path &value)
        : m_name(name), m_before(qgetenv(name)), m_was(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, QByteArray::fromStdString(value.string()));
    }
    ~ScopedEnvironment()
    {
        if (m_was)
            qputenv(m_name, m_before);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    QByteArray m_before;
    bool m_was;
};

// Root's processes act as the unprivileged user nobody while this lives (everything a test does
// with files then meets the permissions a person meets), and as root again afterwards; it does
// nothing for any other user.
class ActingAsNobody
{
public:
    static constexpr uid_t kNobody = 65534;
    ActingAsNobody() : m_wasRoot(::geteuid() == 0)
    {
        if (m_wasRoot &&
            (::setresgid(kNobody, kNobody, 0) != 0 || ::setresuid(kNobody, kNobody, 0) != 0))
            ADD_FAILURE() << "cannot act as nobody";
    }
    ~ActingAsNobody()
    {
        if (m_wasRoot && (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0))
            std::abort();
    }
    ActingAsNobody(const ActingAsNobody &) = delete;
    ActingAsNobody &operator=(const ActingAsNobody &) = delete;

private:
    bool m_wasRoot;
};

// Lets the window's event loop run until `busy` has been false twice in a row (so that what the
// proof's threads reported last is delivered). False if that took longer than `limitMs`.
template <typename Busy> bool settleWhile(Busy busy, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    int quiet = 0;
    while (quiet < 2) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        quiet = busy() ? 0 : quiet + 1;
        if (quiet == 0)
            QTest::qWait(5);
        if (clock.elapsed() > limitMs)
            return false;
    }
    return true;
}

// The live proof of the level on screen run to its end, its check and its playtest; the other
// levels' checks may go on.
inline bool settleProof(EditorWindow &window, int limitMs = 120000)
{
    return settleWhile([&] { return window.proof().checking() || window.proof().playtesting(); },
                       limitMs);
}

// Every thread of the proof ended, the other levels' checks included.
inline bool settleEverything(EditorWindow &window, int limitMs = 120000)
{
    return settleWhile([&] { return window.proof().running() > 0; }, limitMs);
}

// The check of the level on screen reported; the playtest may go on.
inline bool settleCheck(EditorWindow &window, int limitMs = 60000)
{
    return settleWhile([&] { return window.proof().checking(); }, limitMs);
}

} // namespace talvo::test
