// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/tcolor.h"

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

    TColor brushColor() const { return m_brushColor; }
    void setBrushColor(TColor color);

signals:
    void mouseDown(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_circle = false;
    TColor m_brushColor = clWhite;
};

} // namespace talvo
