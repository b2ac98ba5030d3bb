// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMainWindow;
class QSplitter;

namespace talvo::editor {

class MapView;

// The window's size, its splitters and the map's zoom, as they were left, between runs.
void restoreLayout(QMainWindow &window, QSplitter &main, QSplitter &side, MapView &map);
void keepLayout(const QMainWindow &window, const QSplitter &main, const QSplitter &side,
                const MapView &map);

} // namespace talvo::editor
