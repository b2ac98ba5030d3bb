// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colors.h"

#include <QWidget>

namespace talvo {

// A filled rectangle or circle with a black one-pixel outline that reports a press of any mouse
// button.
class Shape : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool circle READ isCircle WRITE setCircle)

public:
    explicit Shape(QWidget *parent = nullptr);

    bool isCircle() const { return m_circle; }
    void setCircle(bool circle);

    BgrColor brushColor() const { return m_brushColor; }
    void setBrushColor(BgrColor color);

signals:
    void mouseDown(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_circle = false;
    BgrColor m_brushColor = kColorWhite;
};

} // namespace talvo
