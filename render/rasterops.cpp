// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/rasterops.h"

#include <algorithm>
#include <cstring>

namespace talvo {

namespace {

// Copies and combines rectangles of 32-bit pixels between images. copyRect checks the formats and
// takes a view of each image for one copy, while a caller with many copies can keep its views and
// use copyPixels or drawMaskedPixels directly. Both run clip first, and their pointer arithmetic
// relies on it to stay inside the images.
constexpr uint32_t kColourBytes = 0x00FFFFFFu;

bool holdsPixels(const QImage &image)
{
    // A null image passes because its view has zero width and height, which clip turns into no
    // copy.
    return image.isNull() || image.format() == QImage::Format_RGB32;
}

// Where a copy lands once clipped to both images: the first source and destination pixels and
// the size. False when nothing is left.
struct Span
{
    int64_t sx, sy, dx, dy, w, h;
};

bool clip(const PixelView &dst, const Rect &to, const ConstPixelView &src, const Rect &from,
          Span &span)
{
    if (from.isEmpty() || to.isEmpty())
        return false;
    // 64 bits: a rectangle far off either image must not overflow on its way to being clipped.
    int64_t sx = from.left, sy = from.top, dx = to.left, dy = to.top;
    int64_t w = std::min<int64_t>(int64_t(from.right) - from.left, int64_t(to.right) - to.left);
    int64_t h = std::min<int64_t>(int64_t(from.bottom) - from.top, int64_t(to.bottom) - to.top);

    // Source and destination move together, so each pixel keeps its counterpart: from x 0 to x -3
    // with width 10 becomes from 3 to 0 with width 7.
    const int64_t cutLeft = std::max<int64_t>({0, -sx, -dx});
    sx += cutLeft;
    dx += cutLeft;
    w -= cutLeft;
    const int64_t cutTop = std::max<int64_t>({0, -sy, -dy});
    sy += cutTop;
    dy += cutTop;
    h -= cutTop;
    // A start beyond the right edge makes the width negative here, hence the test for more than
    // zero at the end.
    w = std::min({w, src.width - sx, dst.width - dx});
    h = std::min({h, src.height - sy, dst.height - dy});
    span = {sx, sy, dx, dy, w, h};
    return w > 0 && h > 0;
}

} // namespace

PixelView writablePixels(QImage &image)
{
    if (image.isNull())
        return {};
    // Rows may be padded, so the step between them comes from bytesPerLine and not from the width.
    return {reinterpret_cast<uint32_t *>(image.bits()), image.width(), image.height(),
            image.bytesPerLine() / qsizetype(sizeof(uint32_t))};
}

ConstPixelView readablePixels(const QImage &image)
{
    if (image.isNull())
        return {};
    return {reinterpret_cast<const uint32_t *>(image.constBits()), image.width(), image.height(),
            image.bytesPerLine() / qsizetype(sizeof(uint32_t))};
}

Rect intersected(const Rect &a, const Rect &b)
{
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    // Spans 0 to 4 and 6 to 9 give left 6 and right 4, which becomes the zero rectangle.
    return r.isEmpty() ? Rect{} : r;
}

void copyPixels(const PixelView &dst, const Rect &to, const ConstPixelView &src, const Rect &from,
                CopyMode mode)
{
    Span c;
    if (!clip(dst, to, src, from, c))
        return;
    const uint32_t *s = src.pixels + c.sy * src.stride + c.sx;
    uint32_t *d = dst.pixels + c.dy * dst.stride + c.dx;
    switch (mode) {
    case CopyMode::SrcCopy:
        for (int64_t y = 0; y < c.h; ++y, s += src.stride, d += dst.stride)
            std::memcpy(d, s, size_t(c.w) * sizeof(uint32_t));
        break;
    case CopyMode::SrcAnd:
        // The alpha byte needs no masking here, since 0xFF AND 0xFF stays 0xFF.
        for (int64_t y = 0; y < c.h; ++y, s += src.stride, d += dst.stride)
            for (int64_t x = 0; x < c.w; ++x)
                d[x] &= s[x];
        break;
    case CopyMode::SrcInvert:
        // The alpha byte is left alone: XOR would turn an opaque 0xFF into 0x00.
        for (int64_t y = 0; y < c.h; ++y, s += src.stride, d += dst.stride)
            for (int64_t x = 0; x < c.w; ++x)
                d[x] ^= s[x] & kColourBytes;
        break;
    }
}

void drawMaskedPixels(const PixelView &dst, const Rect &to, const ConstPixelView &mask,
                      const ConstPixelView &image)
{
    // The clip below measures only the mask, and its offsets are used for the image too, so the
    // sizes must match.
    Q_ASSERT(image.width == mask.width && image.height == mask.height);
    Span c;
    if (!clip(dst, to, mask, Rect{0, 0, mask.width, mask.height}, c))
        return;
    const uint32_t *m = mask.pixels + c.sy * mask.stride + c.sx;
    const uint32_t *i = image.pixels + c.sy * image.stride + c.sx;
    uint32_t *d = dst.pixels + c.dy * dst.stride + c.dx;
    // A white mask pixel with a black image pixel leaves the destination as it was; a black mask
    // pixel clears it, so the image's colour shows.
    for (int64_t y = 0; y < c.h; ++y, m += mask.stride, i += image.stride, d += dst.stride)
        for (int64_t x = 0; x < c.w; ++x)
            d[x] = (d[x] & m[x]) ^ (i[x] & kColourBytes);
}

void copyRect(QImage &dst, const Rect &to, const QImage &src, const Rect &from, CopyMode mode)
{
    Q_ASSERT(holdsPixels(dst) && holdsPixels(src));
    Q_ASSERT(&dst != &src);
    // Checked before the views are taken, since writablePixels may detach the destination and copy
    // all its pixels.
    if (!holdsPixels(dst) || !holdsPixels(src) || from.isEmpty() || to.isEmpty())
        return;
    copyPixels(writablePixels(dst), to, readablePixels(src), from, mode);
}

} // namespace talvo
