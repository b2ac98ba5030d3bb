// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapview.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace talvo::editor {

namespace {

// The picture shows the presented rows 1..18; row 0 is never shown.
constexpr int32_t kPictureWidth = kFieldWidth;
// In unzoomed picture pixels; sizeHint multiplies both by the zoom, so the widget is exactly as
// large as the enlarged picture.
constexpr int32_t kPictureHeight = kFieldHeight - kPresentedTop;

} // namespace

MapView::MapView(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and hovered would stay silent
    // otherwise.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
}

QSize MapView::sizeHint() const
{
    return {kPictureWidth * m_zoom, kPictureHeight * m_zoom};
}

void MapView::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void MapView::setOverlayPicture(std::optional<QImage> picture)
{
    m_overlay = std::move(picture);
    update();
}

void MapView::setProblems(std::vector<Problem> problems)
{
    m_problems = std::move(problems);
    update();
}

void MapView::setReachable(std::vector<Spot> tiles)
{
    // An unchanged result costs no repaint.
    if (tiles == m_reachable)
        return;
    m_reachable = std::move(tiles);
    update();
}

void MapView::setRubberBand(std::optional<std::pair<Spot, Spot>> corners)
{
    m_band = corners;
    update();
}

void MapView::setGrid(bool shown)
{
    m_grid = shown;
    update();
}

void MapView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the scroll area scrolls
        return;
    }
    // A notch is 120; touchpads send less at a time.
    m_wheel += event->angleDelta().y();
    // Division and remainder both round toward zero, so partial turns add up in either direction:
    // three deltas of 50 make 150, which gives one step and leaves 30 for later.
    const int32_t steps = m_wheel / 120;
    m_wheel %= 120;
    if (steps != 0)
        emit zoomRequested(steps, event->position().toPoint());
    event->accept();
}

void MapView::setZoom(int32_t zoom)
{
    // Out-of-range requests are clamped, so callers may add wheel steps without checking. The zoom
    // never reaches 0, which spotAt and paintEvent divide by.
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    resize(sizeHint());
    updateGeometry();
    update();
}

std::optional<Spot> MapView::spotAt(QPoint point) const
{
    // Integer division rounds toward zero, so a point just left of or above the widget would
    // otherwise count as the first tile.
    if (point.x() < 0 || point.y() < 0)
        return std::nullopt;
    // The height of the hidden strip is added back before dividing; tileRect subtracts the same
    // amount, and the two must stay each other's inverse.
    const Spot spot{point.x() / (kTileSize * m_zoom),
                    (point.y() + kPresentedTop * m_zoom) / (kTileSize * m_zoom)};
    return onMap(spot) ? std::optional(spot) : std::nullopt;
}

QPoint MapView::centreOf(Spot spot) const
{
    return tileRect(spot).center();
}

QRect MapView::tileRect(Spot spot) const
{
    const int32_t size = kTileSize * m_zoom;
    return {spot.column * size, spot.row * size - kPresentedTop * m_zoom, size, size};
}

void MapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The overlay takes the picture's place but does not discard it; clearing the overlay brings
    // the picture back.
    const QImage &shown = m_overlay ? *m_overlay : m_picture;
    if (!shown.isNull()) {
        // Whole device pixels per picture pixel, so every pixel stays a crisp square on a dense
        // screen too.
        const qreal ratio = devicePixelRatioF();
        const int32_t factor = std::max<int32_t>(1, int32_t(std::lround(m_zoom * ratio)));
        QImage scaled = shown.scaled(shown.width() * factor, shown.height() * factor,
                                     Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The ratio is derived from the rounded factor, not the screen's, so the picture always
        // covers its size times the zoom and stays aligned with tileRect. At zoom 2 on a 1.5
        // screen the factor is 3 and the ratio 1.5; 3 / 1.5 gives 2 again.
        scaled.setDevicePixelRatio(qreal(factor) / m_zoom);
        painter.drawImage(0, 0, scaled);
    }

    if (m_grid) {
        painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
        const int32_t size = kTileSize * m_zoom;
        for (int32_t x = size; x < width(); x += size)
            painter.drawLine(x, 0, x, height());
        // Starts at the first tile edge below the top, allowing for the part of a tile that the
        // hidden strip may cut off.
        for (int32_t y = size - (kPresentedTop * m_zoom) % size; y < height(); y += size)
            painter.drawLine(0, y, width(), y);
    }

    for (const Spot tile : m_reachable) {
        if (tile.row >= 1)
            painter.fillRect(tileRect(tile), QColor(0, 170, 90, 90));
    }

    painter.setBrush(Qt::NoBrush);
    for (const Problem &problem : m_problems) {
        // A negative column means the problem has no place on the map, so nothing is drawn for it.
        if (problem.column < 0)
            continue;
        // A problem in the hidden row 0 is marked along the top edge of row 1.
        QRect box = tileRect({problem.column, std::max(problem.row, 1)});
        if (problem.row == 0)
            box.setHeight(std::max(3, m_zoom * 3));
        painter.setPen(QPen(QColor(230, 0, 0), std::max(2, m_zoom)));
        painter.drawRect(box.adjusted(1, 1, -1, -1));
    }

    if (m_band) {
        const QRect a = tileRect(m_band->first);
        const QRect b = tileRect(m_band->second);
        painter.setPen(QPen(QColor(0, 120, 255), 2, Qt::DashLine));
        // The corners may come in any order, since the union of their two rectangles spans the
        // band either way.
        painter.drawRect(a.united(b).adjusted(1, 1, -1, -1));
    }
}

bool MapView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QStringList texts;
        if (const auto spot = spotAt(help->pos())) {
            for (const Problem &problem : m_problems) {
                // Rows 0 and 1 count as one here, to match the marks: a problem in the hidden row
                // is explained when the pointer rests on row 1 below it.
                if (problem.column == spot->column &&
                    std::max(problem.row, 1) == std::max(spot->row, 1))
                    texts << QString::fromStdString(problem.message);
            }
        }
        if (texts.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), texts.join(QLatin1Char('\n')), this);
        return true;
    }
    return QWidget::event(event);
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    const auto spot = spotAt(event->position().toPoint());
    if (!spot)
        return;
    // Every button is reported through pressed, but just the left one begins a drag.
    m_dragging = event->button() == Qt::LeftButton;
    m_lastDrag = spot;
    emit pressed(*spot, event->button());
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    const auto spot = spotAt(event->position().toPoint());
    emit hovered(spot);
    // Moves within one tile are dropped. Off the map m_lastDrag stays as it was, so a stroke that
    // comes back is joined to the tile where it left.
    if (!m_dragging || !spot || spot == m_lastDrag)
        return;
    // Moves come merged when the window is busy: every tile on the way is dragged over, so a
    // quick stroke leaves no gaps.
    const Spot from = m_lastDrag.value_or(*spot);
    const int32_t steps =
        std::max(std::abs(spot->column - from.column), std::abs(spot->row - from.row));
    // Starts at 1 because the tile at step 0 has already been reported. From column 2, row 3 to
    // column 5, row 4 there are three steps: (3,3), (4,4) and (5,4).
    for (int32_t step = 1; step <= steps; ++step) {
        const Spot between{
            from.column + int32_t(std::lround(double(spot->column - from.column) * step / steps)),
            from.row + int32_t(std::lround(double(spot->row - from.row) * step / steps))};
        emit dragged(between);
    }
    m_lastDrag = spot;
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    const auto spot = spotAt(event->position().toPoint());
    // A release outside the map still ends the drag, at the last tile it touched.
    emit released(spot.value_or(m_lastDrag.value_or(Spot{})));
}

void MapView::leaveEvent(QEvent *)
{
    // Tells listeners that no tile is under the pointer any more, as no further move event will.
    emit hovered(std::nullopt);
}

} // namespace talvo::editor
