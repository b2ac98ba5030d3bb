// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers shared by the rendering tests: the colours of the pictures, cells of a sheet, and a
// slow per-pixel composition to hold the scene's fast one against.

#include "render/scene.h"

#include <QImage>
#include <functional>
#include <cstdint>
#include <set>

namespace talvo {

// The scene's off-screen bitmaps, in the order of their creation.
enum class Bitmap : uint8_t {
    Buffer,
    Background,
    VesselMask,
    Vessel,
    BotMask,
    Bot,
    BlipMask,
    Blip
};

// The tests' view into the scene's bitmaps, which the game itself never reads back.
struct SceneTestAccess
{
    static const QImage &bitmap(const Scene &scene, Bitmap which)
    {
        switch (which) {
        case Bitmap::Buffer:
            break;
        case Bitmap::Background:
            return scene.m_background;
        case Bitmap::VesselMask:
            return scene.m_vesselMask;
        case Bitmap::Vessel:
            return scene.m_vessel;
        case Bitmap::BotMask:
            return scene.m_botMask;
        case Bitmap::Bot:
            return scene.m_bot;
        case Bitmap::BlipMask:
            return scene.m_blipMask;
        case Bitmap::Blip:
            return scene.m_blip;
        }
        return scene.m_buffer;
    }
};

} // namespace talvo

namespace talvo::test {

inline const QImage &bitmap(const Scene &scene, Bitmap which)
{
    return SceneTestAccess::bitmap(scene, which);
}

inline const QImage &background(const Scene &scene)
{
    return SceneTestAccess::bitmap(scene, Bitmap::Background);
}

// A small image whose every pixel the test chose.
inline QImage made(int width, int height, const std::function<QRgb(int, int)> &pixel)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, pixel(x, y));
    return image;
}

inline constexpr QRgb kFloor = qRgb(224, 224, 128);
inline constexpr QRgb kGrey = qRgb(192, 192, 192);
inline constexpr QRgb kBlack = qRgb(0, 0, 0);
inline constexpr QRgb kWhite = qRgb(255, 255, 255);
inline constexpr QRgb kDarkRed = qRgb(128, 0, 0);
inline constexpr QRgb kLightBlue = qRgb(166, 202, 240);
inline constexpr QRgb kLavender = qRgb(128, 128, 192);
inline constexpr QRgb kDarkGrey = qRgb(128, 128, 128);
inline constexpr QRgb kOrange = qRgb(224, 128, 64);
inline constexpr QRgb kBlue = qRgb(0, 128, 192);
inline constexpr QRgb kRingBlue = qRgb(0, 0, 255);
inline constexpr QRgb kDarkGreen = qRgb(0, 128, 0);

inline QImage rgb32(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// The sheets embedded in the game, loaded once and in the format the comparisons use.
inline const SpriteSheets &embeddedSheets()
{
    static const SpriteSheets sheets = [] {
        SpriteSheets s = SpriteSheets::embedded();
        return SpriteSheets{rgb32(s.white), rgb32(s.tiles), rgb32(s.vessel), rgb32(s.bots)};
    }();
    return sheets;
}

inline QImage cellOf(const QImage &sheet, int left, int top, int size)
{
    return rgb32(sheet).copy(left, top, size, size);
}

inline QImage tileOf(const QImage &tiles, int code)
{
    return cellOf(tiles, 26 * (code % 4), 26 * (code / 4), 26);
}

inline std::set<QRgb> coloursOf(const QImage &image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

// Draws a sprite the slow way, pixel by pixel: AND the mask, then XOR the image's colour bytes,
// wherever the sprite's square lies inside the scene.
inline void drawSpriteSlowly(QImage &scene, int centreX, int centreY, const QImage &mask,
                             const QImage &image)
{
    const int size = mask.width();
    for (int sy = 0; sy < size; ++sy)
        for (int sx = 0; sx < size; ++sx) {
            const int x = centreX - size / 2 + sx;
            const int y = centreY - size / 2 + sy;
            if (x < 0 || y < 0 || x >= scene.width() || y >= scene.height())
                continue;
            const QRgb after =
                ((scene.pixel(x, y) & mask.pixel(sx, sy)) ^ (image.pixel(sx, sy) & 0x00FFFFFFu));
            scene.setPixel(x, y, after);
        }
}

// Positions where two images of the same size differ, for readable failures.
inline int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

} // namespace talvo::test
