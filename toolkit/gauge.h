// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/tcolor.h"

#include <QWidget>

namespace talvo {

// A vertical bar gauge: fills from the bottom in proportion to progress and prints the
// percentage centred on the bar in the window's font.
class Gauge : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int progress READ progress WRITE setProgress)

public:
    explicit Gauge(QWidget *parent = nullptr);

    int minValue() const { return m_min; }
    void setMinValue(int value);
    int maxValue() const { return m_max; }
    void setMaxValue(int value);

    // Clamped to minValue..maxValue on write; the clamped value reads back.
    int progress() const { return m_progress; }
    void setProgress(int value);

    // Whole percent of the range, as printed.
    int percentDone() const;

    TColor foreColor() const { return m_foreColor; }
    void setForeColor(TColor color);
    TColor backColor() const { return m_backColor; }
    void setBackColor(TColor color);
    TColor color() const { return m_color; }
    void setColor(TColor color) { m_color = color; }

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
    TColor m_foreColor = clBlack;
    TColor m_backColor = clWhite;
    TColor m_color = clWhite;
};

} // namespace talvo
