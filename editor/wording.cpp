// SPDX-License-Identifier: GPL-3.0-or-later
#include "wording.h"

#include <QStringList>

namespace talvo::editor {

namespace {

// Turns the check's words into display text: sentence() capitalises one message, reasonLines()
// joins several, cut off at kReasonsShown.
constexpr size_t kReasonsShown = 4;

} // namespace

QString sentence(const std::string &words)
{
    QString text = QString::fromStdString(words);
    // Empty words have no first character to raise and stay empty.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString reasonLines(const std::vector<std::string> &reasons)
{
    QStringList lines;
    for (size_t i = 0; i < reasons.size() && i < kReasonsShown; ++i)
        lines << QString::fromStdString(reasons[i]);
    // Seven reasons give four lines and "and 3 more"; exactly four give no extra line.
    if (reasons.size() > kReasonsShown)
        lines << QStringLiteral("and %1 more, in the check's list")
                     .arg(reasons.size() - kReasonsShown);
    return lines.join(QLatin1Char('\n'));
}

} // namespace talvo::editor
