// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis.h"
#include "leveldocument.h"

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

namespace talvo::editor {

// The level as the flight screen shows it, enlarged by a whole number with every pixel a square
// of pixels, and what the live proof found drawn over it. Speaks in tiles: the window decides what
// a press or a drag does.
class MapView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int32_t kMinZoom = 1;
    static constexpr int32_t kMaxZoom = 4;

    explicit MapView(QWidget *parent = nullptr);

    // The level's picture (levelPicture, with the route drawn in when shown), drawn again by the
    // window after each edit.
    void setPicture(const QImage &picture);
    // Shown instead of the picture while set (the heat map of losses).
    void setOverlayPicture(std::optional<QImage> picture);
    bool showsOverlay() const { return m_overlay.has_value(); }
    void setProblems(std::vector<Problem> problems);
    // Tiles shaded as all the vessel can reach (none: no shading).
    void setReachable(std::vector<Spot> tiles);
    const std::vector<Spot> &reachable() const { return m_reachable; }
    void setRubberBand(std::optional<std::pair<Spot, Spot>> corners);
    void setZoom(int32_t zoom);
    int32_t zoom() const { return m_zoom; }
    // Lines between the tiles.
    void setGrid(bool shown);
    bool showsGrid() const { return m_grid; }

    QSize sizeHint() const override;
    // The tile under a point of the widget, if any.
    std::optional<Spot> spotAt(QPoint point) const;
    // The centre of a tile in widget coordinates (for tests and tools that drive the view).
    QPoint centreOf(Spot spot) const;

signals:
    void pressed(talvo::editor::Spot spot, Qt::MouseButton button);
    void dragged(talvo::editor::Spot spot);
    void released(talvo::editor::Spot spot);
    void hovered(std::optional<talvo::editor::Spot> spot);
    // Ctrl and the wheel: one step larger (+1) or smaller (-1) around a point of the view.
    void zoomRequested(int32_t steps, QPoint around);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect tileRect(Spot spot) const;

    QImage m_picture;
    std::optional<QImage> m_overlay;
    std::vector<Problem> m_problems;
    std::vector<Spot> m_reachable;
    std::optional<std::pair<Spot, Spot>> m_band;
    int32_t m_zoom = 2;
    bool m_grid = false;
    int32_t m_wheel = 0; // eighths of a degree turned and not yet a step
    bool m_dragging = false;
    std::optional<Spot> m_lastDrag;
};

} // namespace talvo::editor
