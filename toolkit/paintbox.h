// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace talvo {

// The playfield's drawing surface. It shows the presented band of a frame image that someone
// else composes; until the first present it shows only the window's background. Rows above the
// band are never drawn.
class PaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit PaintBox(QWidget *parent = nullptr);

    // The image presented from, the same size as this box; kept by reference, never copied.
    void setSource(const QImage *image, QRect band);

    // Puts the part `changed` of the band on the screen (the whole band if null).
    void present(QRect changed = {});
    bool hasFrame() const { return m_hasFrame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_source = nullptr;
    QRect m_band;
    bool m_hasFrame = false;
};

} // namespace talvo
