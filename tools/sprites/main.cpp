// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the tile sheet, the vessel sheet, the bot sheet, the white picture and the game icon,
// and writes them as PNG files into the directory given on the command line. Every pixel is set
// by plain code so that the pictures can be reviewed against their descriptions and redrawn.
#include "model/tiles.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr QRgb kFloor = qRgb(224, 224, 128);
constexpr QRgb kGrey = qRgb(192, 192, 192);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kDarkRed = qRgb(128, 0, 0);
constexpr QRgb kLightBlue = qRgb(166, 202, 240);
constexpr QRgb kLavender = qRgb(128, 128, 192);
constexpr QRgb kDarkGrey = qRgb(128, 128, 128);
constexpr QRgb kOrange = qRgb(224, 128, 64);
constexpr QRgb kBlue = qRgb(0, 128, 192);
constexpr QRgb kRingBlue = qRgb(0, 0, 255);
constexpr QRgb kDarkGreen = qRgb(0, 128, 0);

constexpr int kTile = 26;
constexpr int kBot = 20;

// Drawing inside one cell of a sheet; coordinates are relative to the cell's top-left corner
// and ranges are inclusive, as the pictures are described.
class Cell
{
public:
    Cell(QImage &image, int left, int top) : m_image(image), m_left(left), m_top(top) {}

    void set(int x, int y, QRgb colour) { m_image.setPixel(m_left + x, m_top + y, colour); }
    void fill(int x0, int y0, int x1, int y1, QRgb colour)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, colour);
    }
    void hLine(int y, int x0, int x1, QRgb colour) { fill(x0, y, x1, y, colour); }
    void vLine(int x, int y0, int y1, QRgb colour) { fill(x, y0, x, y1, colour); }
    void outline(int x0, int y0, int x1, int y1, QRgb colour)
    {
        hLine(y0, x0, x1, colour);
        hLine(y1, x0, x1, colour);
        vLine(x0, y0, y1, colour);
        vLine(x1, y0, y1, colour);
    }
    // Every pixel for which `inside` holds.
    void paint(int size, const std::function<bool(int, int)> &inside, QRgb colour)
    {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (inside(x, y))
                    set(x, y, colour);
    }

private:
    QImage &m_image;
    int m_left;
    int m_top;
};

QImage newImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A disc centred on a pixel: its points lie within sqrt(radiusSquared) of (cx, cy).
std::function<bool(int, int)> disc(int cx, int cy, int radiusSquared)
{
    return [=](int x, int y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radiusSquared;
    };
}

// A disc centred between pixels, touching the cell's sides: given in doubled coordinates so that
// the centre (size - 1) / 2 stays an integer.
std::function<bool(int, int)> centredDisc(int size, int diameter)
{
    return [=](int x, int y) {
        const int dx = 2 * x - (size - 1);
        const int dy = 2 * y - (size - 1);
        return dx * dx + dy * dy <= diameter * diameter;
    };
}

// The pixels of `region` that have a 4-neighbour outside it.
std::function<bool(int, int)> rim(const std::function<bool(int, int)> &region)
{
    return [=](int x, int y) {
        return region(x, y) &&
               (!region(x - 1, y) || !region(x + 1, y) || !region(x, y - 1) || !region(x, y + 1));
    };
}

// The cell of a tile code in the tile sheet: four to a row, in code order.
Cell cellOf(QImage &sheet, int code)
{
    return Cell(sheet, kTile * (code % 4), kTile * (code / 4));
}

// The quarter tiles, half tiles and three-quarter tiles: floor, grey, and the black edge where
// the grey meets the floor of the same tile. Pieces are drawn so that they join across cells.
void drawObstacles(QImage &sheet)
{
    auto cell = [&](int code) {
        return cellOf(sheet, code);
    };
    {
        Cell c = cell(0);
        c.fill(14, 14, 25, 25, kGrey);
        c.vLine(13, 13, 25, kBlack);
        c.hLine(13, 13, 25, kBlack);
    }
    {
        Cell c = cell(1);
        c.fill(0, 14, 10, 25, kGrey);
        c.hLine(13, 0, 11, kBlack);
        c.vLine(11, 13, 25, kBlack);
    }
    {
        Cell c = cell(2);
        c.hLine(13, 0, 25, kBlack);
        c.fill(0, 14, 25, 25, kGrey);
    }
    {
        Cell c = cell(4);
        c.fill(14, 0, 25, 10, kGrey);
        c.vLine(13, 0, 11, kBlack);
        c.hLine(11, 13, 25, kBlack);
    }
    {
        Cell c = cell(5);
        c.fill(0, 0, 10, 10, kGrey);
        c.vLine(11, 0, 11, kBlack);
        c.hLine(11, 0, 11, kBlack);
    }
    {
        Cell c = cell(6);
        c.fill(0, 0, 25, 10, kGrey);
        c.hLine(11, 0, 25, kBlack);
    }
    {
        Cell c = cell(8);
        c.fill(0, 0, 25, 25, kGrey);
        c.fill(12, 12, 25, 25, kFloor);
        c.vLine(11, 11, 25, kBlack);
        c.hLine(11, 11, 25, kBlack);
    }
    {
        Cell c = cell(9);
        c.fill(0, 0, 25, 25, kGrey);
        c.fill(0, 12, 12, 25, kFloor);
        c.hLine(11, 0, 13, kBlack);
        c.vLine(13, 11, 25, kBlack);
    }
    {
        Cell c = cell(10);
        c.vLine(13, 0, 25, kBlack);
        c.fill(14, 0, 25, 25, kGrey);
    }
    {
        Cell c = cell(11);
        c.fill(0, 0, 10, 25, kGrey);
        c.vLine(11, 0, 25, kBlack);
    }
    {
        Cell c = cell(12);
        c.fill(0, 0, 25, 25, kGrey);
        c.fill(12, 0, 25, 12, kFloor);
        c.vLine(11, 0, 13, kBlack);
        c.hLine(13, 11, 25, kBlack);
    }
    {
        Cell c = cell(13);
        c.fill(0, 0, 25, 25, kGrey);
        c.fill(0, 0, 12, 12, kFloor);
        c.vLine(13, 0, 13, kBlack);
        c.hLine(13, 0, 13, kBlack);
    }
    cell(talvo::kTileGreyFloor).fill(0, 0, 25, 25, kGrey);
}

// Beacon: a dark-red diamond 7 pixels across. Haven: a light-blue disc 9 pixels across, outlined
// in black, with a black cross.
void drawMarkers(QImage &sheet)
{
    Cell beacon = cellOf(sheet, talvo::kTileBeacon);
    beacon.paint(
        kTile, [](int x, int y) { return std::abs(x - 12) + std::abs(y - 12) <= 3; }, kDarkRed);

    Cell haven = cellOf(sheet, talvo::kTileHaven);
    const auto ring = disc(12, 11, 20);
    haven.paint(kTile, ring, kLightBlue);
    haven.paint(kTile, rim(ring), kBlack);
    haven.hLine(11, 10, 14, kBlack);
    haven.vLine(12, 9, 13, kBlack);
}

// A pad spans a block of 2 x 2 cells, its four codes in the table's order from the top-left one;
// its disc is centred on the pixel (25, 25), one up and left of the shared corner, where the
// vessel starts.
void drawPad(QImage &sheet, const std::array<uint8_t, 4> &codes, QRgb discColour, QRgb pattern)
{
    Cell pad = cellOf(sheet, codes[0]);
    const auto face = disc(25, 25, 506); // 45 across: x and y 3..47
    pad.paint(2 * kTile, face, discColour);
    pad.paint(2 * kTile, rim(face), kBlack);
    for (int x0 : {15, 24, 33}) {
        pad.fill(x0, 14, x0 + 2, 16, pattern);
        pad.fill(x0, 34, x0 + 2, 36, pattern);
    }
    pad.outline(11, 22, 39, 28, pattern);
}

QImage tileSheet()
{
    QImage sheet = newImage(4 * kTile, 6 * kTile, kFloor);
    drawObstacles(sheet);
    drawMarkers(sheet);
    drawPad(sheet, talvo::kStartPad, kLavender, kGrey);
    drawPad(sheet, talvo::kGoalPad, kLightBlue, kDarkGrey);
    return sheet;
}

// The vessel: its mask is a disc 26 across; every frame is a disc 24 across, one pixel inside
// the mask, so the vessel shows a black rim, with the same pattern in another colour.
void drawFrame(QImage &sheet, int left, int top, QRgb body, QRgb pattern)
{
    Cell frame(sheet, left, top);
    frame.fill(0, 0, kTile - 1, kTile - 1, kBlack);
    frame.paint(kTile, centredDisc(kTile, 24), body);
    for (int x0 : {10, 14}) {
        frame.fill(x0, 7, x0 + 1, 8, pattern);
        frame.fill(x0, 17, x0 + 1, 18, pattern);
    }
    frame.outline(7, 11, 18, 14, pattern);
}

QImage vesselSheet()
{
    QImage sheet = newImage(5 * kTile, 2 * kTile, kWhite); // the unused cells stay white
    Cell mask(sheet, 0, 0);
    mask.paint(kTile, centredDisc(kTile, 26), kBlack);
    drawFrame(sheet, kTile, 0, kLavender, kGrey);       // normal
    drawFrame(sheet, 2 * kTile, 0, kOrange, kLavender); // hit
    drawFrame(sheet, 3 * kTile, 0, kGrey, kLavender);   // destroyed
    drawFrame(sheet, 4 * kTile, 0, kLightBlue, kBlack); // haven
    drawFrame(sheet, 2 * kTile, kTile, kBlue, kGrey);   // goal
    return sheet;
}

// One quarter of the bot's ring, from the vertical axis to the horizontal one, as offsets from
// the centre in whole pixels: a thin 8-connected arc of 13 pixels, so the ring has 52.
constexpr std::array<std::array<int, 2>, 13> kRingQuarter{{{0, 9},
                                                           {1, 9},
                                                           {2, 9},
                                                           {3, 8},
                                                           {4, 8},
                                                           {5, 7},
                                                           {6, 6},
                                                           {7, 5},
                                                           {8, 4},
                                                           {8, 3},
                                                           {9, 2},
                                                           {9, 1},
                                                           {9, 0}}};

// Calls `visit` for every ring pixel of a 20 x 20 cell with its place along its quarter.
void forEachRingPixel(const std::function<void(int, int, int)> &visit)
{
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int i = 0; i < int(kRingQuarter.size()); ++i) {
                const auto [a, b] = kRingQuarter[size_t(i)];
                visit(sx > 0 ? 10 + a : 9 - a, sy > 0 ? 10 + b : 9 - b, i);
            }
}

QImage botSheet()
{
    QImage sheet = newImage(4 * kBot, 2 * kBot, kWhite); // the top row and the last cell unused
    Cell mask(sheet, 0, kBot);
    forEachRingPixel([&](int x, int y, int) { mask.set(x, y, kBlack); });

    // Blue and grey alternate along each quarter, blue at both ends: 28 blue and 24 grey.
    Cell dotted(sheet, kBot, kBot);
    dotted.fill(0, 0, kBot - 1, kBot - 1, kBlack);
    forEachRingPixel(
        [&](int x, int y, int i) { dotted.set(x, y, i % 2 == 0 ? kRingBlue : kDarkGrey); });

    Cell(sheet, 2 * kBot, kBot).fill(0, 0, kBot - 1, kBot - 1, kBlack);
    return sheet;
}

QImage whitePicture()
{
    return newImage(600, 500, kWhite);
}

QImage gameIcon()
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    Cell c(icon, 0, 0);
    for (int y0 : {0, 11}) {
        c.fill(2, y0, 6, y0 + 4, kDarkGreen);
        c.fill(9, y0, 13, y0 + 4, kDarkGreen);
    }
    c.fill(0, 6, 15, 9, kDarkGreen);
    return icon;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const std::array<std::pair<const char *, QImage>, 5> pictures{{{"tiles.png", tileSheet()},
                                                                   {"vessel.png", vesselSheet()},
                                                                   {"bots.png", botSheet()},
                                                                   {"white.png", whitePicture()},
                                                                   {"icon.png", gameIcon()}}};
    for (const auto &[name, image] : pictures) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
