// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pixel loops behind every rectangle copy. A view holds the pixel pointer of an image, taken
// once, so that a frame's many small copies neither look the pointer up nor risk a detach.

#include "render/scene.h"

#include <QImage>
#include <cstdint>

namespace talvo {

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
