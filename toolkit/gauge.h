// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colors.h"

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

    BgrColor foreColor() const { return m_foreColor; }
    void setForeColor(BgrColor color);
    BgrColor backColor() const { return m_backColor; }
    void setBackColor(BgrColor color);

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
    BgrColor m_foreColor = kColorBlack;
    BgrColor m_backColor = kColorWhite;
};

} // namespace talvo
