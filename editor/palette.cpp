// SPDX-License-Identifier: GPL-3.0-or-later
#include "palette.h"

#include "levelpictures/picture.h"
#include "model/tiles.h"
#include "tilewords.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <vector>

namespace talvo::editor {

namespace {

// Entries carry their brush in the item's data.
constexpr int kBrushKindRole = Qt::UserRole;
constexpr int kBrushCodeRole = Qt::UserRole + 1;

// Where the sample picture shows each kind: tile codes along row 4, the pads on rows 8 and 9.
constexpr int32_t kTileRow = 4;
constexpr int32_t kPadRow = 8;
constexpr int32_t kStartPadColumn = 2;
constexpr int32_t kGoalPadColumn = 6;

bool isPadPiece(uint8_t code)
{
    return std::find(kStartPad.begin(), kStartPad.end(), code) != kStartPad.end() ||
           std::find(kGoalPad.begin(), kGoalPad.end(), code) != kGoalPad.end();
}

// What a level is mostly made of comes first: open floor, the walls, the quarter walls, the tiles
// with a rule of their own, and last grey floor, which looks like a wall but is free.
int32_t paletteGroup(const TileKind &kind)
{
    if (kind.code == kTileFloor)
        return 0;
    if (kind.code == kTileGreyFloor)
        return 4;
    switch (kind.role) {
    case TileRole::Wall:
        return 1;
    case TileRole::Beacon:
    case TileRole::Haven:
        return 3;
    case TileRole::Free:
        return 4;
    default:
        return 2;
    }
}

// The tile kinds a single click paints, in the palette's order; the pads' pieces come as pads.
std::vector<TileKind> paintedKinds()
{
    std::vector<TileKind> kinds;
    for (const TileKind &kind : kTileKinds) {
        if (!isPadPiece(kind.code))
            kinds.push_back(kind);
    }
    std::stable_sort(kinds.begin(), kinds.end(), [](const TileKind &a, const TileKind &b) {
        return paletteGroup(a) < paletteGroup(b);
    });
    return kinds;
}

// One map holding every kind once, so that one picture from the game's scene shows them all.
TileMap sampleMap()
{
    TileMap sample{};
    sample.fill(kTileFloor);
    for (const TileKind &kind : kTileKinds) {
        if (!isPadPiece(kind.code))
            sample[size_t(mapIndex(kind.code + 1, kTileRow))] = kind.code;
    }
    const std::array<std::pair<const std::array<uint8_t, 4> *, int32_t>, 2> pads = {
        {{&kStartPad, kStartPadColumn}, {&kGoalPad, kGoalPadColumn}}};
    for (const auto &[pad, column] : pads) {
        for (int32_t k = 0; k < 4; ++k)
            sample[size_t(mapIndex(column + k % 2, kPadRow + k / 2))] = (*pad)[size_t(k)];
    }
    return sample;
}

// A piece of the picture enlarged pixel for pixel to the screen's density: every pixel a sharp
// square.
QIcon crispCut(const QImage &picture, int32_t column, int32_t row, int32_t tiles, qreal ratio)
{
    const QImage cut = picture.copy(column * kTileSize, (row - 1) * kTileSize, tiles * kTileSize,
                                    tiles * kTileSize);
    const int32_t factor = std::max(1, int32_t(std::lround(ratio)));
    QPixmap pixmap = QPixmap::fromImage(
        cut.scaled(cut.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(factor);
    return QIcon(pixmap);
}

} // namespace

Palette::Palette(QListWidget &list, QSpinBox &codeBox, QAbstractButton &useCode, qreal pixelRatio)
    : QObject(&list), m_list(list), m_codeBox(codeBox)
{
    fill(pixelRatio);
    connect(&m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            emit brushChosen(brushOf(*item));
    });
    connect(&useCode, &QAbstractButton::clicked, this,
            [this] { emit brushChosen(Brush::tile(uint8_t(m_codeBox.value()))); });
}

void Palette::fill(qreal pixelRatio)
{
    const QImage picture = levels::levelPicture(sampleMap(), 0);
    for (const TileKind &kind : paintedKinds()) {
        add(crispCut(picture, kind.code + 1, kTileRow, 1, pixelRatio),
            QStringLiteral("%1  %2").arg(kind.code).arg(tileName(kind.code)), tileEffect(kind.code),
            Brush::tile(kind.code));
    }
    add(crispCut(picture, kStartPadColumn, kPadRow, 2, pixelRatio), QStringLiteral("start pad"),
        QStringLiteral("Where the vessel starts: four tiles, placed where the button comes up."),
        {Brush::Kind::StartPad, 0});
    add(crispCut(picture, kGoalPadColumn, kPadRow, 2, pixelRatio), QStringLiteral("goal pad"),
        QStringLiteral("Where the vessel lands to win: four tiles, placed where the button comes "
                       "up."),
        {Brush::Kind::GoalPad, 0});
}

void Palette::add(const QIcon &icon, const QString &text, const QString &tip, Brush brush)
{
    auto *item = new QListWidgetItem(icon, text, &m_list);
    item->setToolTip(tip);
    item->setData(kBrushKindRole, int(brush.kind));
    item->setData(kBrushCodeRole, int(brush.code));
}

Brush Palette::brushOf(const QListWidgetItem &item)
{
    return {Brush::Kind(item.data(kBrushKindRole).toInt()),
            uint8_t(item.data(kBrushCodeRole).toInt())};
}

void Palette::showBrush(const Brush &brush)
{
    const QSignalBlocker blocker(&m_list);
    int32_t row = -1;
    for (int32_t i = 0; i < m_list.count(); ++i) {
        if (brushOf(*m_list.item(i)) == brush)
            row = i;
    }
    m_list.setCurrentRow(row);
    if (brush.kind == Brush::Kind::Tile) {
        const QSignalBlocker codeBlocker(&m_codeBox);
        m_codeBox.setValue(brush.code);
    }
}

QIcon Palette::tileIcon(uint8_t code) const
{
    for (int32_t i = 0; i < m_list.count(); ++i) {
        if (brushOf(*m_list.item(i)) == Brush::tile(code))
            return m_list.item(i)->icon();
    }
    return {};
}

} // namespace talvo::editor
