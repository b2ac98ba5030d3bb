// SPDX-License-Identifier: GPL-3.0-or-later
#include "levellist.h"

#include "analysis.h"
#include "levelpictures/picture.h"
#include "wording.h"

#include <QListWidget>
#include <QStyle>

namespace talvo::editor {

namespace {

// Fills a list widget with one entry per level and turns the user's row changes into the chosen
// signal. A call to show rebuilds every entry from the document and the verdicts, and emits
// unjudged for levels that still need a check; highlight just moves the selection. Both record the
// slot in m_current and block the widget's signals, so that chosen is left for changes made in the
// widget itself. Pictures are cached across rebuilds, up to this many.
constexpr int32_t kKeptPictures = 64;

} // namespace

QString verdictLine(const Verdict *verdict)
{
    if (!verdict)
        return QStringLiteral("checking");
    QStringList parts;
    parts << (verdict->failure ? QStringLiteral("fails the check")
                               : QStringLiteral("passes the check"));
    // Three states: without an oracle result the line ends after the check, otherwise it says won
    // or lost.
    if (verdict->oracleWon)
        parts << (*verdict->oracleWon ? QStringLiteral("oracle won")
                                      : QStringLiteral("oracle lost"));
    return parts.join(QStringLiteral(", "));
}

LevelList::LevelList(QListWidget &list) : QObject(&list), m_list(list)
{
    m_list.setToolTip(QStringLiteral(
        "Each level with its live bots and the upgrades a campaign player has there"));
    connect(&m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when nothing is selected, and the level already current needs no second
        // announcement.
        if (row >= 0 && row != m_current)
            emit chosen(row);
    });
}

void LevelList::show(const LevelDocument &document, int32_t current, const LevelVerdicts &verdicts)
{
    // Clearing and refilling moves the current row; unblocked, that would emit chosen in the
    // middle of the rebuild.
    const QSignalBlocker blocker(&m_list);
    m_current = current;
    m_list.clear();
    for (int32_t slot = 0; slot < document.levelCount(); ++slot) {
        const TileMap &map = document.level(slot);
        auto *item =
            new QListWidgetItem(picture(slot, map), entryText(slot, map, verdicts), &m_list);
        const Verdict *verdict = verdicts.find(slot, map);
        // An oracleWon without a value does not equal false, so a level whose oracle result is
        // still open is not painted red.
        if (verdict && (verdict->failure || verdict->oracleWon == false)) {
            item->setForeground(QColor(0xb0, 0, 0));
            item->setToolTip(verdict->failure ? sentence(*verdict->failure)
                                              : QStringLiteral("The oracle player won no flight."));
        }
        // The current level is left out: no check is requested for it from here, even though its
        // entry reads "checking".
        if (!verdict && slot != current)
            emit unjudged(map, slot);
    }
    m_list.setCurrentRow(current);
    fitToText();
}

void LevelList::highlight(int32_t slot)
{
    const QSignalBlocker blocker(&m_list);
    m_current = slot;
    m_list.setCurrentRow(slot);
}

QString LevelList::entryText(int32_t slot, const TileMap &map, const LevelVerdicts &verdicts) const
{
    const Grades grades = slotRecord(slot, true).grades();
    // Each arg fills the lowest marker left, so the flown note comes last in the chain although %7
    // stands in the first line.
    return QStringLiteral("Level %1, %2 bots%7\nsensor %3, fuel %4, shield %5\n%6")
        .arg(slot)
        .arg(liveBots(slot))
        .arg(upgradesTaken(grades, Upgrade::Sensor))
        .arg(upgradesTaken(grades, Upgrade::Fuel))
        .arg(upgradesTaken(grades, Upgrade::Shield))
        .arg(verdictLine(verdicts.find(slot, map)))
        .arg(verdicts.flown(slot, map) ? QStringLiteral(", flown") : QString());
}

QIcon LevelList::picture(int32_t slot, const TileMap &map)
{
    // The whole map is part of the key, so an edited level misses the cache and an undone edit
    // finds its old picture again.
    const std::pair key(slot, map);
    if (const auto found = m_pictures.find(key); found != m_pictures.end())
        return found->second;
    // At 64 pictures the whole cache is dropped before the next is added; entries keep their own
    // QIcon, so those on show are unaffected.
    if (m_pictures.size() >= kKeptPictures)
        m_pictures.clear();
    const QImage full = levels::levelPicture(map, slot);
    // A quarter of the map's size on screen, drawn from the picture at the screen's own density
    // so that a dense screen shows it sharp.
    const qreal ratio = m_list.devicePixelRatioF();
    // At ratio 2, a picture 320 pixels wide is scaled to 160 pixels, which the ratio set below
    // turns into 80 on screen, a quarter.
    QPixmap small = QPixmap::fromImage(
        full.scaled(full.size() * ratio / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    small.setDevicePixelRatio(ratio);
    return m_pictures.emplace(key, QIcon(small)).first->second;
}

void LevelList::fitToText()
{
    // Every line of every entry whole, beside its picture: never cut off, never wrapped.
    const QFontMetrics metrics = m_list.fontMetrics();
    int32_t widest = 0;
    for (int32_t row = 0; row < m_list.count(); ++row) {
        for (const QString &line : m_list.item(row)->text().split(QLatin1Char('\n')))
            widest = std::max<int32_t>(widest, metrics.horizontalAdvance(line));
    }
    // The longest verdict a level can get, so that the list, and the map beside it, stay put as
    // the verdicts come in.
    for (const bool fails : {false, true}) {
        for (const bool won : {false, true}) {
            // verdictLine looks at whether there is a failure, not at its text, so four
            // combinations cover every full verdict.
            const Verdict verdict{fails ? std::optional<std::string>("") : std::nullopt, won};
            widest = std::max<int32_t>(widest, metrics.horizontalAdvance(verdictLine(&verdict)));
        }
    }
    const int32_t scrollBar = m_list.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for the scroll bar is always reserved, so its appearance does not cover text.
    m_list.setMinimumWidth(m_list.iconSize().width() + widest + scrollBar +
                           4 * m_list.frameWidth() + 24);
}

} // namespace talvo::editor
