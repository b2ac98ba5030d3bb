// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace talvo {

// A top-level form as designed: fixed client size, a title bar with the system menu, minimise
// and close but no maximise button, and the game icon.
void makeFixedWindow(QWidget *form);

// Centres a window on its screen (used on its first showing only; later the player may move it).
void centreOnScreen(QWidget *window);

} // namespace talvo
