// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace talvo {

// A top-level window as the screens are designed: fixed client size, no maximise box, centred on
// its first showing and left where the player puts it afterwards, brought to the front when
// shown. Showing, hiding and closing reach the handlers below, each once per event and only for
// the program's own requests (not when the desktop merely minimises or restores the window).
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);

protected:
    // Call once the designed controls exist, so the client size is known.
    void finishDesign();

    virtual void showing() {}
    virtual void hiding() {}
    virtual void closing() {}

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_shownBefore = false;
};

} // namespace talvo
