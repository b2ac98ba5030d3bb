# SPDX-License-Identifier: GPL-3.0-or-later
"""Pictures as the tests see them: RGBA pixels, read from PNG files and from xwd screen dumps,
and written as PNG. Only the standard library, so the tests need nothing but python3."""

import struct
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Picture:
    """A width x height picture of 8-bit RGBA pixels, row by row."""

    def __init__(self, width, height, rgba=None):
        self.width = width
        self.height = height
        self.rgba = bytearray(rgba) if rgba is not None else bytearray(width * height * 4)
        if len(self.rgba) != width * height * 4:
            raise ValueError("%dx%d picture with %d bytes" % (width, height, len(self.rgba)))

    def pixel(self, x, y):
        """(red, green, blue, alpha) at (x, y)."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError("(%d, %d) outside %dx%d" % (x, y, self.width, self.height))
        i = (y * self.width + x) * 4
        return tuple(self.rgba[i:i + 4])

    def rgb(self, x, y):
        return self.pixel(x, y)[:3]

    def crop(self, left, top, width, height):
        if left < 0 or top < 0 or left + width > self.width or top + height > self.height:
            raise IndexError("crop (%d, %d) %dx%d outside %dx%d"
                             % (left, top, width, height, self.width, self.height))
        out = bytearray()
        for y in range(top, top + height):
            start = (y * self.width + left) * 4
            out += self.rgba[start:start + width * 4]
        return Picture(width, height, out)

    def __eq__(self, other):
        return (isinstance(other, Picture) and self.width == other.width
                and self.height == other.height and self.rgba == other.rgba)


def _unfilter(raw, width, height, bpp):
    """Undoes the PNG row filters; bpp is bytes per pixel."""
    stride = width * bpp
    out = bytearray(stride * height)
    prev = bytearray(stride)
    pos = 0
    for y in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        elif kind != 0:
            raise ValueError("unknown PNG filter %d" % kind)
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return out


def read_png(path):
    """Reads an 8-bit, non-interlaced PNG of any colour type into a Picture."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("%s is not a PNG file" % path)
    pos = len(PNG_SIGNATURE)
    header = None
    palette = b""
    transparency = b""
    idat = bytearray()
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("%s has no header" % path)
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or interlace != 0:
        raise ValueError("%s: only 8-bit non-interlaced PNGs are read here" % path)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    pixels = _unfilter(zlib.decompress(bytes(idat)), width, height, channels)
    rgba = bytearray(width * height * 4)
    if colour == 6:
        rgba[:] = pixels
    elif colour == 2:
        rgba[0::4] = pixels[0::3]
        rgba[1::4] = pixels[1::3]
        rgba[2::4] = pixels[2::3]
        rgba[3::4] = b"\xff" * (width * height)
    elif colour == 0:
        for c in range(3):
            rgba[c::4] = pixels
        rgba[3::4] = b"\xff" * (width * height)
    elif colour == 4:
        for c in range(3):
            rgba[c::4] = pixels[0::2]
        rgba[3::4] = pixels[1::2]
    else:
        for i, index in enumerate(pixels):
            alpha = transparency[index] if index < len(transparency) else 255
            rgba[i * 4:i * 4 + 4] = palette[index * 3:index * 3 + 3] + bytes([alpha])
    return Picture(width, height, rgba)


def write_png(path, picture):
    """Writes a Picture as an RGB PNG (the alpha is dropped: screens are opaque)."""
    rows = bytearray()
    for y in range(picture.height):
        row = picture.rgba[y * picture.width * 4:(y + 1) * picture.width * 4]
        rgb = bytearray(picture.width * 3)
        rgb[0::3] = row[0::4]
        rgb[1::3] = row[1::4]
        rgb[2::3] = row[2::4]
        rows += b"\x00" + rgb

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(PNG_SIGNATURE + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def read_xwd(data):
    """Parses an xwd dump (a ZPixmap of a TrueColor screen) into a Picture."""
    fields = struct.unpack(">25I", data[:100])
    (header_size, version, pixmap_format, _depth, width, height, _xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
     blue_mask, _bits_per_rgb, _entries, ncolors) = fields[:20]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("unexpected xwd dump: version %d, format %d, %d bits per pixel"
                         % (version, pixmap_format, bits_per_pixel))
    start = header_size + ncolors * 12
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [(mask, shift(mask)) for mask in (red_mask, green_mask, blue_mask)]
    rgba = bytearray(width * height * 4)
    size = bits_per_pixel // 8
    if (red_mask, green_mask, blue_mask) == (0xFF0000, 0xFF00, 0xFF) and order == "<":
        # The usual layout, bytes blue, green, red (and a pad byte at 32 bits): slicing is a
        # hundred times faster than unpacking pixel by pixel.
        for y in range(height):
            row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * size]
            out = bytearray(width * 4)
            out[0::4] = row[2::size]
            out[1::4] = row[1::size]
            out[2::4] = row[0::size]
            out[3::4] = b"\xff" * width
            rgba[y * width * 4:(y + 1) * width * 4] = out
        return Picture(width, height, rgba)
    for y in range(height):
        line = start + y * bytes_per_line
        row = [int.from_bytes(data[line + x * size:line + x * size + size],
                              "little" if order == "<" else "big") for x in range(width)]
        out = bytearray(width * 4)
        for channel, (mask, bits) in enumerate(shifts):
            out[channel::4] = bytes((value & mask) >> bits for value in row)
        out[3::4] = b"\xff" * width
        rgba[y * width * 4:(y + 1) * width * 4] = out
    return Picture(width, height, rgba)
