// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

namespace talvo::editor {

// What a designer calls a tile code: its kind's name, in the words the export uses.
QString tileName(uint8_t code);

// What a tile does to the vessel, in a sentence.
QString tileEffect(uint8_t code);

} // namespace talvo::editor
