// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "leveldocument.h"

#include <QIcon>
#include <QObject>

class QAbstractButton;
class QListWidget;
class QListWidgetItem;
class QSpinBox;

namespace talvo::editor {

// The tiles and pads a designer paints with, each drawn by the game's own scene, and the box for
// a code the list has no entry for. What it highlights is always the brush the next click uses.
class Palette : public QObject
{
    Q_OBJECT

public:
    // Fills `list` with every tile kind and both pads, their pictures sharp at `pixelRatio`.
    Palette(QListWidget &list, QSpinBox &codeBox, QAbstractButton &useCode, qreal pixelRatio);

    // Highlights the entry for `brush`, or none when the list has none; the code box shows a
    // tile's code.
    void showBrush(const Brush &brush);
    // The entry's picture for a tile code the list holds.
    QIcon tileIcon(uint8_t code) const;

signals:
    // An entry was chosen, or a code typed and used.
    void brushChosen(const talvo::editor::Brush &brush);

private:
    void fill(qreal pixelRatio);
    void add(const QIcon &icon, const QString &text, const QString &tip, Brush brush);
    static Brush brushOf(const QListWidgetItem &item);

    QListWidget &m_list;
    QSpinBox &m_codeBox;
};

} // namespace talvo::editor
