// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "leveldocument.h"
#include "verdicts.h"

#include <QIcon>
#include <QObject>
#include <map>

class QListWidget;

namespace talvo::editor {

// The set's levels down the side: each one's picture, its bots and upgrades, and what the proof
// has found of it, in red where it fails.
class LevelList : public QObject
{
    Q_OBJECT

public:
    explicit LevelList(QListWidget &list);

    // Every entry again, `current` highlighted. Asks for the check of each level not yet judged.
    void show(const LevelDocument &document, int32_t current, const LevelVerdicts &verdicts);
    void highlight(int32_t slot);

signals:
    void chosen(int32_t slot);
    // A level not on screen has no verdict yet.
    void unjudged(const talvo::TileMap &map, int32_t slot);

private:
    QString entryText(int32_t slot, const TileMap &map, const LevelVerdicts &verdicts) const;
    QIcon picture(int32_t slot, const TileMap &map);
    void fitToText();

    QListWidget &m_list;
    int32_t m_current = 0;
    // An edit changes one level: the other pictures are drawn once and kept.
    std::map<std::pair<int32_t, TileMap>, QIcon> m_pictures;
};

// "passes the check, oracle won" and the like, or "checking" before the check has answered.
QString verdictLine(const Verdict *verdict);

} // namespace talvo::editor
