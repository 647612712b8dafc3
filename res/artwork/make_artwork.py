#!/usr/bin/env python3
"""Makes Pennora's artwork: the application icon (and from it the desktop's
theme icons in hicolor/), the banner's sample icon and the banner's texture
bitmap. Both icons hold 16-colour images at 32 (and 16) pixels and full-colour
ones drawn at 48, 64, 128 and 256, for dense screens. The files are committed; run this again (standard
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


def icon_image_rgba(pixels):
    """One 32-bit icon image of rows of (r, g, b, a). The AND mask lets the screen
    show through where a pixel is less than half covered, and the colour there is
    black, so that a screen that draws icons through the mask alone (the
    platform's does) shows the same outline as one that blends by the alpha."""
    size = len(pixels)
    shown = [[p[3] >= 128 for p in row] for row in pixels]
    colour = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = pixels[y][x]
            colour += bytes((b, g, r, a)) if shown[y][x] else bytes((0, 0, 0, a))
    mask = dib_rows(size, size, 1, lambda x, y: 0 if shown[y][x] else 1)
    header = info_header(size, size * 2, 32, len(colour) + len(mask), 0)
    return header + bytes(colour) + mask


def icon_file(images):
    """images: (size, bits per pixel, image bytes) triples; the first is the one
    a program gets when it asks for no size."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        side = 0 if size == 256 else size  # the directory's byte holds 256 as 0
        out += struct.pack('<BBBBHHII', side, side, 16 if bits == 4 else 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, _, data in images)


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


# ---------------------------------------------------------------- drawn at the large sizes
# From 48 pixels up the icons are drawn afresh for each size, in full colour:
# lines keep a width that suits the size instead of growing with it, gradients
# are smooth, and there is room for detail the small images have none for.

LARGE_SIZES = (48, 64, 128, 256)


class Canvas:
    """An RGBA picture painted shape by shape, each over what is there."""

    def __init__(self, size):
        self.size = size
        self.pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def blend(self, x, y, rgb, cover):
        if cover <= 0 or not (0 <= x < self.size and 0 <= y < self.size):
            return
        r, g, b, a = self.pixels[y][x]
        alpha = a / 255
        out = cover + alpha * (1 - cover)
        mix = [(c * cover + d * alpha * (1 - cover)) / out for c, d in zip(rgb, (r, g, b))]
        self.pixels[y][x] = (*(int(v + 0.5) for v in mix), int(out * 255 + 0.5))

    def rect(self, left, top, right, bottom, colour):
        """Fills [left, right) by [top, bottom); colour is (r, g, b) or a function
        of the pixel's place (x, y) giving one."""
        for y in range(max(0, top), min(self.size, bottom)):
            for x in range(max(0, left), min(self.size, right)):
                self.blend(x, y, colour(x, y) if callable(colour) else colour, 1.0)

    def shape(self, inside, rgb, box=None, samples=4):
        """Covers each pixel by the share of samples*samples points of it that
        inside(px, py) holds, for shapes with slanted or round edges."""
        left, top, right, bottom = box or (0, 0, self.size, self.size)
        step = 1 / samples
        for y in range(max(0, int(top)), min(self.size, int(math.ceil(bottom)))):
            for x in range(max(0, int(left)), min(self.size, int(math.ceil(right)))):
                hits = 0
                for j in range(samples):
                    for i in range(samples):
                        if inside(x + (i + 0.5) * step, y + (j + 0.5) * step):
                            hits += 1
                if hits:
                    colour = rgb(x, y) if callable(rgb) else rgb
                    self.blend(x, y, colour, hits / (samples * samples))


def mix(a, b, t):
    return tuple(int(p + (q - p) * t + 0.5) for p, q in zip(a, b))


def application_icon_large(size):
    """The application icon's window drawn at `size` (48 and up): the frame and
    its drop shadow, a title bar shaded from light to dark blue with a close
    button, and the banner's red strip fading into white down its left side,
    beside a dialog's labels and fields."""
    c = Canvas(size)
    unit = size / 32
    line = max(1, round(size / 64))                 # frame, separator, bevels
    shadow = max(1, round(size * 3 / 128))
    left, top = round(unit), round(3 * unit)
    right, bottom = size - round(unit / 2) - shadow, size - round(1.5 * unit) - shadow
    c.rect(left + shadow, top + shadow, right + shadow, bottom + shadow, (128, 128, 128))
    c.rect(left, top, right, bottom, (0, 0, 0))
    inner_left, inner_top, inner_right, inner_bottom = left + line, top + line, right - line, bottom - line

    title_bottom = inner_top + round(5 * unit)
    light, dark = (70, 120, 225), (0, 0, 128)
    c.rect(inner_left, inner_top, inner_right, title_bottom,
           lambda x, y: mix(light, dark, (y - inner_top) / max(1, title_bottom - inner_top - 1)))
    c.rect(inner_left, inner_top, inner_right - round(6 * unit), inner_top + line, (160, 200, 255))

    # the close button: a raised grey face with a cross; where there is no room
    # for both, a white box with a grey corner, as in the small images
    gap = max(1, round(unit / 2))
    button_bottom = title_bottom - gap
    button_top = inner_top + line + gap
    button_right = inner_right - gap
    button_left = button_right - round((button_bottom - button_top) * 8 / 7)
    if button_bottom - button_top < 10:
        c.rect(button_left, button_top, button_right, button_bottom, (255, 255, 255))
        c.rect(button_right - line, button_bottom - line, button_right, button_bottom, (128, 128, 128))
    else:
        c.rect(button_left, button_top, button_right, button_bottom, (0, 0, 0))
        c.rect(button_left, button_top, button_right - line, button_bottom - line, (255, 255, 255))
        c.rect(button_left + line, button_top + line, button_right - line, button_bottom - line, (128, 128, 128))
        face = (button_left + line, button_top + line, button_right - 2 * line, button_bottom - 2 * line)
        c.rect(*face, (192, 192, 192))
        cx, cy = (face[0] + face[2]) / 2, (face[1] + face[3]) / 2
        arm = (face[3] - face[1]) * 0.3
        half_width = (face[3] - face[1]) * 0.1

        def on_cross(px, py):
            dx, dy = px - cx, py - cy
            if max(abs(dx), abs(dy)) > arm + half_width:
                return False
            return abs(dx - dy) <= half_width * 1.414 or abs(dx + dy) <= half_width * 1.414
        c.shape(on_cross, (0, 0, 0), (cx - arm - 2, cy - arm - 2, cx + arm + 2, cy + arm + 2))

    c.rect(inner_left, title_bottom, inner_right, title_bottom + line, (0, 0, 0))
    client_top = title_bottom + line

    # the banner: red at the top, white at the bottom, with a line of shadow
    strip_right = inner_left + round(6.5 * unit)
    red, white = (200, 0, 0), (255, 255, 255)
    c.rect(inner_left, client_top, strip_right, inner_bottom,
           lambda x, y: mix(red, white, ((y - client_top) / max(1, inner_bottom - client_top - 1)) ** 0.8))
    if size >= 128:
        # the banner's title and caption, set along the strip from the bottom up,
        # a word at a time
        def words(left, width, lengths, colour):
            y = inner_bottom - round(2 * unit)
            for length in lengths:
                top = y - round(length * unit)
                c.rect(left, top, left + width, y, colour)
                y = top - round(0.6 * unit)
        title_left = inner_left + round(1.4 * unit)
        words(title_left, round(1.4 * unit), (2.4, 1.0, 1.8, 3.6, 2.5), (0, 0, 0))
        words(title_left + round(2.3 * unit), round(0.8 * unit), (2.0, 0.8, 1.5, 3.0, 3.2), (40, 40, 40))
    c.rect(strip_right, client_top, strip_right + line, inner_bottom, (128, 128, 128))

    client_left = strip_right + line
    c.rect(client_left, client_top, inner_right, inner_bottom, (192, 192, 192))
    c.rect(client_left, client_top, inner_right, client_top + line, (224, 224, 224))
    c.rect(client_left, client_top, client_left + line, inner_bottom, (224, 224, 224))

    # a dialog's rows: a label and a sunken field each
    rows = 2 if size < 128 else 4
    pitch = (inner_bottom - client_top) / (rows + 0.6)
    field_height = max(3 * line + 1, round(pitch * 0.45))
    label_right = client_left + round((inner_right - client_left) * 0.32)
    for row in range(rows):
        field_top = client_top + round(pitch * (row + 0.6))
        field_bottom = field_top + field_height
        field_left = label_right + round(unit)
        field_right = inner_right - round(1.5 * unit)
        label_height = max(line, round(field_height * 0.35))
        label_top = field_top + (field_height - label_height) // 2
        c.rect(client_left + round(1.5 * unit), label_top, label_right, label_top + label_height, (64, 64, 64))
        c.rect(field_left, field_top, field_right, field_bottom, (128, 128, 128))
        c.rect(field_left + line, field_top + line, field_right, field_bottom, (255, 255, 255))
        c.rect(field_left + line, field_top + line, field_right - line, field_bottom - line, (255, 255, 255))
        if size >= 128:
            # the field's text
            text_height = max(line, round(field_height * 0.3))
            text_top = field_top + (field_height - text_height) // 2
            c.rect(field_left + 3 * line, text_top, field_left + round((field_right - field_left) * 0.6),
                   text_top + text_height, (0, 0, 128))
    return c.pixels


def sample_icon_large(size):
    """The banner's colour wheel drawn at `size` (48 and up): the same six
    segments, a dark rim and a white hub, with smooth edges."""
    segments = [(255, 0, 0), (255, 255, 0), (0, 255, 0), (0, 255, 255), (0, 0, 255), (255, 0, 255)]
    c = Canvas(size)
    centre = size / 2
    outer = size / 2 - size / 64
    rim = outer - max(1.6, size / 22)
    hub = size * 0.14

    c.shape(lambda px, py: math.hypot(px - centre, py - centre) <= outer, (0, 0, 0))
    # Each segment on its own, so that the edges between them blend as well.
    for index, colour in enumerate(segments):
        def inside(px, py, index=index):
            dx, dy = px - centre, py - centre
            if math.hypot(dx, dy) > rim:
                return False
            angle = (math.degrees(math.atan2(-dy, dx)) + 360 + 90) % 360
            return int(angle // 60) % 6 == index
        c.shape(inside, colour, (centre - rim - 1, centre - rim - 1, centre + rim + 1, centre + rim + 1))
    c.shape(lambda px, py: math.hypot(px - centre, py - centre) <= hub, (255, 255, 255),
            (centre - hub - 2, centre - hub - 2, centre + hub + 2, centre + hub + 2))
    return c.pixels


def rgba_png(pixels):
    size = len(pixels)
    return png_file(size, size, lambda x, y: pixels[y][x], 4)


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
    app_large = {size: application_icon_large(size) for size in LARGE_SIZES}
    # The 32-pixel image comes first: it is the one a program gets when it asks
    # for no particular size.
    write(os.path.join(HERE, 'app.ico'),
          icon_file([(32, 4, icon_image(32, *app))] +
                    [(size, 32, icon_image_rgba(app_large[size])) for size in LARGE_SIZES]))
    # The desktop's icon theme gets the same window at each of its usual sizes:
    # the small images from the 16-colour art, the large ones as drawn above.
    assert application_icon_at(32) == app, 'the 32-pixel theme icon must be the one in app.ico'
    themed = {size: application_icon_at(size) for size in ICON_THEME_SIZES if size not in LARGE_SIZES}
    os.makedirs(os.path.join(HERE, 'hicolor'), exist_ok=True)
    for size, icon in themed.items():
        write(os.path.join(HERE, 'hicolor', f'{size}.png'), icon_png(*icon))
    for size, pixels in app_large.items():
        write(os.path.join(HERE, 'hicolor', f'{size}.png'), rgba_png(pixels))
    samples = {size: sample_icon(size) for size in (32, 16)}
    samples_large = {size: sample_icon_large(size) for size in LARGE_SIZES}
    write(os.path.join(HERE, 'sample.ico'),
          icon_file([(size, 4, icon_image(size, *samples[size])) for size in (32, 16)] +
                    [(size, 32, icon_image_rgba(samples_large[size])) for size in LARGE_SIZES]))
    palette, indices = texture()
    write(os.path.join(HERE, 'texture.bmp'), bitmap_file(TEXTURE_W, TEXTURE_H, palette, indices, 11808))

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        preview_icon(os.path.join(args.preview, 'app.png'), *app, 8)
        for size, icon in themed.items():
            preview_icon(os.path.join(args.preview, f'app{size}.png'), *icon, max(1, 256 // size))
        preview_icon(os.path.join(args.preview, 'sample32.png'), *samples[32], 8)
        preview_icon(os.path.join(args.preview, 'sample16.png'), *samples[16], 16)
        for size in LARGE_SIZES:
            # the large images at their own size, on a chequer that shows the edges
            for name, pixels in (('app', app_large[size]), ('sample', samples_large[size])):
                canvas = Canvas(size)
                canvas.rect(0, 0, size, size, lambda x, y: (255, 0, 255) if (x // 8 + y // 8) % 2 else (0, 128, 128))
                for y in range(size):
                    for x in range(size):
                        r, g, b, a = pixels[y][x]
                        canvas.blend(x, y, (r, g, b), a / 255)
                write(os.path.join(args.preview, f'{name}{size}.png'), rgba_png(canvas.pixels))
        # the texture tiled 3 by 2, to look for seams
        write(os.path.join(args.preview, 'texture.png'),
              png_file(TEXTURE_W * 3, TEXTURE_H * 2,
                       lambda x, y: palette[indices[y % TEXTURE_H][x % TEXTURE_W]]))
        flat = [palette[i] for row in indices for i in row]
        mean = [sum(c[k] for c in flat) / len(flat) for k in range(3)]
        print('texture: min', min(flat), 'max', max(flat), 'mean', [round(m, 1) for m in mean])


if __name__ == '__main__':
    main()
