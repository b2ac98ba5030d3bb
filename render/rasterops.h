// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Rectangle copies with raster operations, and the pixel loops behind them. A view holds the
// pixel pointer of an image, taken once, so that a frame's many small copies neither look the
// pointer up nor risk a detach.

#include "model/geometry.h"

#include <QImage>
#include <QRect>
#include <cstdint>

namespace talvo {

// A rectangle (left, top)-(right, bottom), right and bottom exclusive.
struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr int32_t width() const { return right - left; }
    constexpr int32_t height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    friend constexpr bool operator==(const Rect &, const Rect &) = default;
};

inline QRect toQRect(const Rect &rect)
{
    return QRect(rect.left, rect.top, rect.width(), rect.height());
}

// The band of the playfield that reaches the screen: rows 26..493 at full width.
inline constexpr Rect kPresentedBand{0, kPresentedTop, kFieldWidth, kFieldHeight};

// How a rectangle copy combines each source pixel with the destination pixel. Only the red,
// green and blue bytes take part; the alpha byte of a Format_RGB32 image stays 0xFF.
enum class CopyMode : uint8_t {
    SrcCopy,   // source (SRCCOPY)
    SrcAnd,    // destination AND source (SRCAND)
    SrcInvert, // destination XOR source (SRCINVERT)
};

// Copies the rectangle `from` of `src` onto the rectangle `to` of `dst`, two different
// Format_RGB32 images. The rectangles have the same size, or `from` is empty and nothing is
// drawn (a larger one is cut to the smaller's size from its top-left corner). Whatever lies
// outside either image is clipped away together with its counterpart in the other.
void copyRect(QImage &dst, const Rect &to, const QImage &src, const Rect &from, CopyMode mode);

struct PixelView
{
    uint32_t *pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    qsizetype stride = 0; // in pixels
};

struct ConstPixelView
{
    const uint32_t *pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    qsizetype stride = 0;
};

// The non-const bits(): detaches a shared image, so call it once per frame, not per copy.
PixelView writablePixels(QImage &image);
ConstPixelView readablePixels(const QImage &image);

void copyPixels(const PixelView &dst, const Rect &to, const ConstPixelView &src, const Rect &from,
                CopyMode mode);

// A sprite in one pass: the mask ANDed in, then the image XORed in, pixel by pixel the same as
// the two copies one after the other. Mask and image have the same size.
void drawMaskedPixels(const PixelView &dst, const Rect &to, const ConstPixelView &mask,
                      const ConstPixelView &image);

// The part of `a` inside `b`; empty rectangles come back as all zero.
Rect intersected(const Rect &a, const Rect &b);

} // namespace talvo
