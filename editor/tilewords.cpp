// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilewords.h"

#include "model/tiles.h"

namespace talvo::editor {

// Puts tile codes into words for the designer: tileName() says what a tile is called, tileEffect()
// what it does to the vessel. Both single out kTileGreyFloor before any general lookup, since its
// look belies its effect.
QString tileName(uint8_t code)
{
    // Drawn grey like a wall, yet the vessel flies over it: say so wherever it is named.
    if (code == kTileGreyFloor)
        return QStringLiteral("grey floor, looks solid but is free");
    // This bound keeps the index within the pictured kinds; higher codes get the shared wording
    // below.
    if (code < kTilePictures)
        return QString::fromLatin1(kTileKinds[code].name.data(),
                                   qsizetype(kTileKinds[code].name.size()));
    return QStringLiteral("free, no picture of its own");
}

QString tileEffect(uint8_t code)
{
    if (code == kTileGreyFloor)
        return QStringLiteral("Drawn grey like a wall, but the vessel flies over it.");
    switch (tileRole(code)) {
    case TileRole::Free:
        return QStringLiteral("The vessel flies over it.");
    case TileRole::Beacon:
        return QStringLiteral("A beacon: over it the sensor shows every bot.");
    case TileRole::Haven:
        return QStringLiteral("A haven: bots do no harm to the vessel over it.");
    // Every role without a case above reads as a wall, so a new harmless role needs its own case.
    default:
        return QStringLiteral("Grey: touching it stops the vessel and costs shield.");
    }
}

} // namespace talvo::editor
