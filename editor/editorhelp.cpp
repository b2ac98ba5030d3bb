// SPDX-License-Identifier: GPL-3.0-or-later
#include "editorhelp.h"

#include <QAction>
#include <QKeySequence>
#include <QStringList>

namespace talvo::editor {

// Makes the plain texts that the Help menu shows in message boxes. The how-to is fixed and the
// about text varies only with the version, while the shortcut list is built from the actions
// passed in, so it follows the keys they have at that moment.
QString howToText()
{
    return QStringLiteral(
        "A level set is ten levels; the list on the left shows them, each with the bots and "
        "upgrades a player of the campaign has in its place, and whether it passes the check.\n\n"
        "Choose a tile in the palette and click or drag on the map to paint it; Fill Rectangle "
        "(R) fills a dragged rectangle, Pick Tile (I, or the right button) takes a tile from "
        "the map. The start pad and the goal pad are placed whole, one of each per level: "
        "placing one moves it.\n\n"
        "After every edit the level is checked and the route with the fewest pushes drawn; "
        "problems are marked red on the map. Then four simulated players fly it against its "
        "bots, and their win rates fill in; Show Heat Map of Losses shows where they lost. "
        "Their lost flights are listed under the legend: choose one, or click a tile of the heat "
        "map, and Watch plays it in the game's flight screen (Space pauses, the full stop steps, "
        "Escape stops). Playtest the Whole Set (Ctrl+Shift+P) draws every level's win rates as "
        "one curve and names its cliffs.\n\n"
        "Fly (F5) flies the level yourself in the game's flight screen, and keeps the flight to "
        "watch again or save as a tape. Save writes the set; "
        "Play in the Game starts the game on it. Every edit can be undone, also after switching "
        "levels or flying.");
}

// Gives one line per action, keys first and a tab before the name: an action "&Save..." on Ctrl+S
// becomes "Ctrl+S", a tab and "Save".
QString shortcutsText(const QList<QAction *> &actions)
{
    QStringList lines;
    for (const QAction *action : actions) {
        const QList<QKeySequence> keys = action->shortcuts();
        // The caller passes every action found under the window, including those without a key or
        // a text, which would leave half a line empty.
        if (keys.isEmpty() || action->text().isEmpty())
            continue;
        QStringList names;
        // NativeText writes the keys as the platform does. An action with two shortcuts lists
        // both, separated by a comma.
        for (const QKeySequence &key : keys)
            names << key.toString(QKeySequence::NativeText);
        // The ampersand marks the menu's access key and the dots announce a dialog; neither
        // belongs in a list of names.
        QString text = action->text();
        text.remove(QLatin1Char('&'));
        text.remove(QStringLiteral("..."));
        lines << QStringLiteral("%1\t%2").arg(names.join(QStringLiteral(", ")), text);
    }
    return lines.join(QLatin1Char('\n'));
}

// TALVO_VERSION has to be a string literal, since QStringLiteral builds its data at compile time.
QString aboutText()
{
    return QStringLiteral("Talvo Level Editor %1\n\nMake levels for Talvo and see at once whether "
                          "they can be won.\n\nLicensed under the GNU General Public License, "
                          "version 3 or later.")
        .arg(QStringLiteral(TALVO_VERSION));
}

} // namespace talvo::editor
