// SPDX-License-Identifier: GPL-3.0-or-later
#include "layoutmemory.h"

#include "mapview.h"

#include <QMainWindow>
#include <QSettings>
#include <QSplitter>

namespace talvo::editor {

namespace {

// Carries the window geometry, the states of two splitters and the map zoom from one run to the
// next through QSettings. Saving and restoring open the same store through one helper and share
// four keys, so a key renamed on one side must be renamed on the other.
QSettings layoutSettings()
{
    return QSettings(QStringLiteral("talvo"), QStringLiteral("editor"));
}

} // namespace

void restoreLayout(QMainWindow &window, QSplitter &main, QSplitter &side, MapView &map)
{
    const QSettings settings = layoutSettings();
    // With no stored geometry, the window keeps the size it already has.
    if (settings.contains(QStringLiteral("window/geometry")))
        window.restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray());
    main.restoreState(settings.value(QStringLiteral("window/main")).toByteArray());
    side.restoreState(settings.value(QStringLiteral("window/side")).toByteArray());
    // A missing key would read as 0, and that would go to the map as its zoom.
    if (settings.contains(QStringLiteral("view/zoom")))
        map.setZoom(settings.value(QStringLiteral("view/zoom")).toInt());
}

void keepLayout(const QMainWindow &window, const QSplitter &main, const QSplitter &side,
                const MapView &map)
{
    QSettings settings = layoutSettings();
    settings.setValue(QStringLiteral("window/geometry"), window.saveGeometry());
    settings.setValue(QStringLiteral("window/main"), main.saveState());
    settings.setValue(QStringLiteral("window/side"), side.saveState());
    settings.setValue(QStringLiteral("view/zoom"), map.zoom());
}

} // namespace talvo::editor
