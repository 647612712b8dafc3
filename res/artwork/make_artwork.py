#!/usr/bin/env python3
"""Makes Pennora's artwork: the application icon (and from it the desktop's
theme icons in hicolor/), the banner's sample icon and the banner's texture
bitmap. The files are committed; run this again (standard
library only) after changing a picture here:

    python3 res/artwork/make_artwork.py [--preview DIR]

--preview also writes each picture as PNG, enlarged, to look at."""

import argparse
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- file formats


def dib_rows(width, height, bits_per_pixel, pixel):
    """The rows of a bottom-up device-independent bitmap, each padded to 32 bits."""
    row_bytes = (width * bits_per_pixel + 31) // 32 * 4
    out = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(width):
            value = pixel(x, y)
            bit = x * bits_per_pixel
            shift = 8 - bits_per_pixel - bit % 8
            row[bit // 8] |= value << shift
        out += row
    return bytes(out)


def info_header(width, height, bits_per_pixel, image_size, colours_used, pixels_per_metre=0):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits_per_pixel, 0, image_size,
                       pixels_per_metre, pixels_per_metre, colours_used, 0)


def palette_bytes(palette):
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)


def icon_image(size, palette, indices, opaque):
    """One 16-colour icon image: header (twice the height, for the mask), palette,
    colour bits, then the AND mask (1 where the screen shows through)."""
    assert len(palette) == 16
    colour = dib_rows(size, size, 4, lambda x, y: indices[y][x] if opaque[y][x] else 0)
    mask = dib_rows(size, size, 1, lambda x, y: 0 if opaque[y][x] else 1)
    header = info_header(size, size * 2, 4, len(colour) + len(mask), 0)
    return header + palette_bytes(palette) + colour + mask


def icon_file(images):
    """images: (size, image bytes) pairs."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, data in images)


def bitmap_file(width, height, palette, indices, pixels_per_metre):
    bits = dib_rows(width, height, 8, lambda x, y: indices[y][x])
    header = info_header(width, height, 8, len(bits), len(palette), pixels_per_metre)
    body = header + palette_bytes(palette) + bits
    return struct.pack('<HIHHI', 0x4D42, 14 + len(body), 0, 0, 14 + 40 + 4 * len(palette)) + body


def png_file(width, height, rgb, channels=3):
    """rgb(x, y) -> (r, g, b), or (r, g, b, a) with channels=4; writes an 8-bit
    RGB or RGBA PNG."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(rgb(x, y))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2 if channels == 3 else 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


# ---------------------------------------------------------------- icon 128

def application_icon():
    """A small window: dark frame, blue title bar, grey client area, and a red
    strip down the left side that fades into white towards the bottom."""
    palette = [
        (0, 0, 0), (255, 255, 255), (0, 0, 128), (40, 90, 210),      # frame, white, title bar dark/light
        (192, 192, 192), (128, 128, 128), (224, 224, 224),           # client grey, shadow, light grey
        (200, 0, 0), (220, 40, 40), (232, 80, 80), (240, 120, 120),  # the red strip, fading...
        (246, 160, 160), (250, 195, 195), (253, 225, 225),           # ...towards...
        (160, 200, 255), (255, 255, 255),                            # title highlight, white
    ]
    size = 32
    index = [[0] * size for _ in range(size)]
    opaque = [[False] * size for _ in range(size)]
    left, top, right, bottom = 1, 3, 30, 29  # the window, frame included; right/bottom inclusive
    strip_left, strip_right = left + 1, left + 7
    client_top = top + 7
    fade = [7, 8, 9, 10, 11, 12, 13, 1]
    for y in range(size):
        for x in range(size):
            if not (left <= x <= right + 1 and top <= y <= bottom + 1):
                continue
            opaque[y][x] = True
            if x == right + 1 or y == bottom + 1:
                # a drop shadow one pixel wide, only below and right of the frame
                if x == left or y == top:
                    opaque[y][x] = False
                else:
                    index[y][x] = 5
                continue
            if x in (left, right) or y in (top, bottom):
                index[y][x] = 0
            elif y < client_top - 1:
                # the title bar: dark blue, lighter towards the top, with a little
                # white box for the close button on the right
                index[y][x] = 3 if y <= top + 2 else 2
                if right - 5 <= x <= right - 2 and top + 2 <= y <= top + 4:
                    index[y][x] = 15 if (x, y) != (right - 2, top + 4) else 5
                if y == top + 1 and x < right - 6:
                    index[y][x] = 14
            elif y == client_top - 1:
                index[y][x] = 0
            elif strip_left <= x <= strip_right:
                span = bottom - 1 - client_top
                step = (y - client_top) * len(fade) // (span + 1)
                index[y][x] = fade[min(step, len(fade) - 1)]
            elif x == strip_right + 1:
                index[y][x] = 5
            else:
                index[y][x] = 4
                if x == strip_right + 2 or y == client_top:
                    index[y][x] = 6
    return palette, index, opaque


def application_icon_at(size):
    """The application icon drawn on a size by size grid for the desktop's icon
    theme: the same window as application_icon(), its coordinates scaled and its
    lines kept at least one pixel wide, so that the title bar, the close box and
    the strip still read at 16 pixels. At 32 it is exactly the icon in app.ico."""
    palette = application_icon()[0]
    scale = size / 32

    def at(c):
        return int(c * scale + 0.5)

    line = max(1, int(scale + 0.5))          # the frame, the shadows, the separator
    highlight = max(1, int(scale))           # the title bar's top highlight
    left, top = at(1), at(3)
    right, bottom = min(at(31), size - line), min(at(30), size - line)  # exclusive
    light_end, title_end = at(6), at(9)
    client_top = title_end + line
    client_bottom = bottom - line
    strip_right = at(9)                       # exclusive: the strip's shadow starts here
    close_left, close_right, close_top, close_bottom = at(25), at(29), at(5), at(8)
    fade = [7, 8, 9, 10, 11, 12, 13, 1]
    rows = max(1, client_bottom - client_top)
    index = [[0] * size for _ in range(size)]
    opaque = [[False] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            if left <= x < right and top <= y < bottom:
                opaque[y][x] = True
                if x < left + line or x >= right - line or y < top + line or y >= bottom - line:
                    index[y][x] = 0
                elif y < title_end:
                    index[y][x] = 3 if y < light_end else 2
                    if close_left <= x < close_right and close_top <= y < close_bottom:
                        corner = x >= close_right - line and y >= close_bottom - line
                        index[y][x] = 5 if corner else 15
                    if y < top + line + highlight and x < at(24):
                        index[y][x] = 14
                elif y < client_top:
                    index[y][x] = 0
                elif x < strip_right:
                    index[y][x] = fade[min((y - client_top) * len(fade) // rows, len(fade) - 1)]
                elif x < strip_right + line:
                    index[y][x] = 5
                else:
                    index[y][x] = 6 if x < strip_right + 2 * line or y < client_top + line else 4
            elif (right <= x < right + line and top + line <= y < bottom + line) or \
                    (bottom <= y < bottom + line and left + line <= x < right + line):
                # the drop shadow, below and right of the frame only
                opaque[y][x] = True
                index[y][x] = 5
    return palette, index, opaque


ICON_THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def icon_png(palette, index, opaque):
    size = len(index)
    return png_file(size, size, lambda x, y: (*palette[index[y][x]], 255) if opaque[y][x] else (0, 0, 0, 0), 4)


# ---------------------------------------------------------------- icon 130

def sample_icon(size):
    """A colour wheel of six bright segments with a dark rim and a white hub:
    bold shapes that read at 32 and at 16 pixels."""
    palette = [
        (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
        (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
        (255, 0, 255), (0, 255, 255), (255, 255, 255),
    ]
    segments = [9, 11, 10, 14, 12, 13]  # red, yellow, green, cyan, blue, magenta
    centre = (size - 1) / 2
    outer = size / 2 - 0.5
    rim = outer - (1.6 if size >= 32 else 1.1)
    hub = size * 0.14
    index = [[0] * size for _ in range(size)]
    opaque = [[False] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            dx, dy = x - centre, y - centre
            r = math.hypot(dx, dy)
            if r > outer:
                continue
            opaque[y][x] = True
            if r > rim:
                index[y][x] = 0
            elif r < hub:
                index[y][x] = 15
            else:
                angle = (math.degrees(math.atan2(-dy, dx)) + 360 + 90) % 360
                index[y][x] = segments[int(angle // 60) % 6]
    return palette, index, opaque


# ---------------------------------------------------------------- bitmap 134

TEXTURE_W, TEXTURE_H = 130, 127
DARKEST, LIGHTEST = 145, 251  # red levels; green is 2 to 4 below, blue 3 above
TARGET_MEAN_RED = 195


def texture_palette():
    """194 greys with a faint violet tint, from (145,143,148) to (251,249,254)."""
    count = 194
    palette = []
    for i in range(count):
        level = DARKEST + round(i * (LIGHTEST - DARKEST) / (count - 1))
        green_drop = 2 if i in (0, count - 1) else (3, 4, 3, 2)[i % 4]
        palette.append((level, level - green_drop, level + 3))
    return palette


def lattice(salt, x, y, period_x, period_y):
    """A repeatable pseudo-random value in [0, 1) at a lattice point, wrapped so
    that the pattern tiles."""
    x %= period_x
    y %= period_y
    n = (x * 73856093) ^ (y * 19349663) ^ (salt * 83492791)
    n = (n ^ (n >> 13)) * 1274126177 & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65536.0


def value_noise(salt, x, y, cells_x, cells_y):
    """Smooth noise with cells_x by cells_y cells across one tile."""
    fx = x * cells_x / TEXTURE_W
    fy = y * cells_y / TEXTURE_H
    x0, y0 = int(math.floor(fx)), int(math.floor(fy))
    tx, ty = fx - x0, fy - y0
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
    v00 = lattice(salt, x0, y0, cells_x, cells_y)
    v10 = lattice(salt, x0 + 1, y0, cells_x, cells_y)
    v01 = lattice(salt, x0, y0 + 1, cells_x, cells_y)
    v11 = lattice(salt, x0 + 1, y0 + 1, cells_x, cells_y)
    return (v00 * (1 - tx) + v10 * tx) * (1 - ty) + (v01 * (1 - tx) + v11 * tx) * ty


def texture():
    """Paper: a soft cloudy base, fine grain and short fibres; every term repeats
    with the tile, so the tiles meet without a seam."""
    field = [[0.0] * TEXTURE_W for _ in range(TEXTURE_H)]
    for y in range(TEXTURE_H):
        for x in range(TEXTURE_W):
            cloud = value_noise(1, x, y, 5, 5) * 0.5 + value_noise(2, x, y, 13, 12) * 0.5
            grain = lattice(3, x, y, TEXTURE_W, TEXTURE_H)
            fibre = value_noise(4, x, y, 26, 63)
            field[y][x] = cloud * 0.4 + grain * 0.4 + (fibre ** 2) * 0.3
    flat = [v for row in field for v in row]
    low, high = min(flat), max(flat)
    palette = texture_palette()

    def quantise(exponent):
        return [[min(len(palette) - 1, int(((v - low) / (high - low)) ** exponent * len(palette))) for v in row]
                for row in field]

    def mean_red(indices):
        return sum(palette[i][0] for row in indices for i in row) / (TEXTURE_W * TEXTURE_H)

    # The darkest and the lightest level stay where the noise peaks; a power
    # curve between them sets the average brightness of the paper.
    low_exponent, high_exponent = 0.3, 3.0
    for _ in range(40):
        exponent = (low_exponent + high_exponent) / 2
        if mean_red(quantise(exponent)) > TARGET_MEAN_RED:
            low_exponent = exponent
        else:
            high_exponent = exponent
    return palette, quantise((low_exponent + high_exponent) / 2)


# ---------------------------------------------------------------- main

def write(path, data):
    with open(path, 'wb') as out:
        out.write(data)


def preview_icon(path, palette, index, opaque, scale):
    size = len(index)

    def rgb(x, y):
        sx, sy = x // scale, y // scale
        if not opaque[sy][sx]:
            return (255, 0, 255) if (sx + sy) % 2 else (0, 128, 128)
        return palette[index[sy][sx]]

    write(path, png_file(size * scale, size * scale, rgb))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--preview', metavar='DIR')
    args = parser.parse_args()

    app = application_icon()
    write(os.path.join(HERE, 'app.ico'), icon_file([(32, icon_image(32, *app))]))
    # The desktop's icon theme gets the same window at each of its usual sizes.
    assert application_icon_at(32) == app, 'the 32-pixel theme icon must be the one in app.ico'
    themed = {size: application_icon_at(size) for size in ICON_THEME_SIZES}
    os.makedirs(os.path.join(HERE, 'hicolor'), exist_ok=True)
    for size, icon in themed.items():
        write(os.path.join(HERE, 'hicolor', f'{size}.png'), icon_png(*icon))
    samples = {size: sample_icon(size) for size in (32, 16)}
    write(os.path.join(HERE, 'sample.ico'),
          icon_file([(size, icon_image(size, *samples[size])) for size in (32, 16)]))
    palette, indices = texture()
    write(os.path.join(HERE, 'texture.bmp'), bitmap_file(TEXTURE_W, TEXTURE_H, palette, indices, 11808))

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        preview_icon(os.path.join(args.preview, 'app.png'), *app, 8)
        for size in ICON_THEME_SIZES:
            preview_icon(os.path.join(args.preview, f'app{size}.png'), *themed[size], max(1, 256 // size))
        preview_icon(os.path.join(args.preview, 'sample32.png'), *samples[32], 8)
        preview_icon(os.path.join(args.preview, 'sample16.png'), *samples[16], 16)
        # the texture tiled 3 by 2, to look for seams
        write(os.path.join(args.preview, 'texture.png'),
              png_file(TEXTURE_W * 3, TEXTURE_H * 2,
                       lambda x, y: palette[indices[y % TEXTURE_H][x % TEXTURE_W]]))
        flat = [palette[i] for row in indices for i in row]
        mean = [sum(c[k] for c in flat) / len(flat) for k in range(3)]
        print('texture: min', min(flat), 'max', max(flat), 'mean', [round(m, 1) for m in mean])


if __name__ == '__main__':
    main()
