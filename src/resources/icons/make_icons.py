#!/usr/bin/env python3
"""Draws the program's icons as one family and writes them beside this script.

Every icon is a rounded tile with a soft vertical gradient in its own hue, a darker
rim and a white glyph with a faint shadow, drawn with 4 x 4 supersampling so that the
edges stay clean at 32 x 32. Only the standard library is used (PNG and ICO are
written by hand), so the images can be redrawn on any machine:

    python3 src/resources/icons/make_icons.py

Built-in icons: icon150.png (the program), icon201.png to icon207.png (the toolbar
buttons). Browser button images, installed beside the program: tavrile.ico
(Netscape Navigator) and webicon.ico (IBM WebExplorer).
"""
import math
import os
import struct
import zlib

SIZE = 32
SS = 4  # samples per pixel along each axis


class Canvas:
    def __init__(self):
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(SIZE)] for _ in range(SIZE)]

    def fill(self, inside, colour):
        """Composites `colour` (r, g, b, a in 0..1, or a function of x, y giving it)
        over every pixel, weighted by how much of the pixel `inside` covers."""
        for py in range(SIZE):
            for px in range(SIZE):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                c = colour(px + 0.5, py + 0.5) if callable(colour) else colour
                a = c[3] * hits / (SS * SS)
                r0, g0, b0, a0 = self.px[py][px]
                out_a = a + a0 * (1 - a)
                if out_a <= 0:
                    continue
                mix = lambda s, d: (s * a + d * a0 * (1 - a)) / out_a
                self.px[py][px] = (mix(c[0], r0), mix(c[1], g0), mix(c[2], b0), out_a)

    def rgba_rows(self):
        rows = []
        for row in self.px:
            out = bytearray()
            for r, g, b, a in row:
                out += bytes(max(0, min(255, round(v * 255))) for v in (r, g, b, a))
            rows.append(bytes(out))
        return rows


# ---- shapes: functions (x, y) -> inside, y downwards, pixel units ----------------
def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def ellipse_ring(cx, cy, rx, ry, width):
    def inside(x, y):
        d_out = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        d_in = ((x - cx) / max(rx - width, 0.01)) ** 2 + ((y - cy) / max(ry - width, 0.01)) ** 2
        return d_out <= 1 and d_in >= 1
    return inside


def capsule(x0, y0, x1, y1, w):
    """A stroke of width w with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        n = len(points)
        for i in range(n):
            xa, ya = points[i]
            xb, yb = points[(i + 1) % n]
            if (ya > y) != (yb > y):
                if x < xa + (y - ya) * (xb - xa) / (yb - ya):
                    result = not result
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def shifted(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def clip(shape, area):
    return lambda x, y: shape(x, y) and area(x, y)


# ---- the family ------------------------------------------------------------------
def hsv(h, s, v, a=1.0):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return (r, g, b, a)


WHITE = (1.0, 1.0, 1.0, 1.0)
SHADOW = (0.0, 0.0, 0.0, 0.28)


def tile(canvas, hue):
    """The common base: a rounded tile, lighter at the top, with a darker rim and a
    thin highlight along its upper edge."""
    outer = rounded_rect(1, 1, 31, 31, 6)
    inner = rounded_rect(2, 2, 30, 30, 5)
    canvas.fill(outer, hsv(hue, 0.75, 0.45))
    canvas.fill(inner, lambda x, y: hsv(hue, 0.55 + 0.2 * y / SIZE, 0.95 - 0.3 * y / SIZE))
    canvas.fill(clip(rounded_rect(3, 2.6, 29, 16, 5), inner), (1, 1, 1, 0.16))


def glyph(canvas, shape, colour=WHITE):
    canvas.fill(shifted(shape, 0.7, 0.9), SHADOW)
    canvas.fill(shape, colour)


def icon_program(c):
    # A weather vane in the light: a sun behind a vane arrow on its pole.
    tile(c, 0.62)
    glyph(c, circle(21, 11, 6.0), (1.0, 0.84, 0.3, 1.0))
    vane = union(capsule(8, 12, 22, 12, 2.6),
                 polygon([(27, 12), (20.5, 7), (20.5, 17)]),
                 polygon([(5, 7.5), (10.5, 12), (5, 16.5), (9, 12)]),
                 capsule(15, 12, 15, 25, 2.6),
                 capsule(10.5, 26, 19.5, 26, 2.6))
    glyph(c, vane)


def icon_menu(c):
    # Three menu lines and a small pointer opening downwards.
    tile(c, 0.58)
    lines = union(capsule(8, 9, 24, 9, 3), capsule(8, 15, 24, 15, 3), capsule(8, 21, 17, 21, 3))
    glyph(c, union(lines, polygon([(19.5, 20), (26.5, 20), (23, 25)])))


def icon_jump_list(c):
    # A list with a curved arrow jumping back to an earlier line.
    tile(c, 0.33)
    lines = union(capsule(14, 9, 25, 9, 2.6), capsule(14, 15, 25, 15, 2.6), capsule(14, 21, 25, 21, 2.6))
    bend = clip(ring(11, 15, 6.8, 4.4), lambda x, y: x <= 11)
    arrow = union(bend, capsule(11, 21.6, 12.5, 21.6, 2.4),
                  polygon([(10, 4.6), (15.5, 8.2), (10, 11.8)]))
    glyph(c, union(lines, arrow))


def icon_bookmark(c):
    # A bookmark ribbon with a plus: add this page to a folder.
    tile(c, 0.0)
    ribbon = polygon([(9, 6), (21, 6), (21, 26), (15, 21), (9, 26)])
    plus = union(capsule(23.5, 16, 23.5, 25, 2.8), capsule(19, 20.5, 28, 20.5, 2.8))
    glyph(c, minus(ribbon, rounded_rect(17, 14, 30, 27, 2)))
    glyph(c, plus, (1.0, 0.92, 0.55, 1.0))


def icon_folders(c):
    # A folder with a second one behind it: the list of bookmark folders.
    tile(c, 0.1)
    back = union(rounded_rect(9, 7, 16, 11, 1.5), rounded_rect(9, 9, 26, 20, 2))
    front = union(rounded_rect(6, 11, 13, 15, 1.5), rounded_rect(6, 13, 24, 26, 2))
    glyph(c, back, (1.0, 1.0, 1.0, 0.6))
    glyph(c, front)


def icon_find(c):
    # A magnifying glass over a line of text.
    tile(c, 0.75)
    lens = ring(13.5, 13.5, 7.6, 4.9)
    handle = capsule(18.8, 18.8, 25.5, 25.5, 4.0)
    glyph(c, union(lens, handle))
    c.fill(circle(13.5, 13.5, 4.9), (1, 1, 1, 0.25))


def icon_load(c):
    # An address bar with an arrow going into it: load a new URL.
    tile(c, 0.47)
    bar = minus(rounded_rect(5, 17, 27, 26, 2.5), rounded_rect(7.2, 19.2, 24.8, 23.8, 1.2))
    arrow = union(capsule(16, 4.5, 16, 12.5, 3.2), polygon([(10.5, 10.5), (21.5, 10.5), (16, 16.2)]))
    glyph(c, union(bar, arrow))
    c.fill(capsule(9.5, 21.5, 16, 21.5, 1.6), (1, 1, 1, 0.9))


def globe(c, cx=16, cy=16, r=10):
    outline = ring(cx, cy, r, r - 2.2)
    meridian = ellipse_ring(cx, cy, r * 0.45, r, 1.9)
    disc = circle(cx, cy, r - 1)
    parallels = clip(union(capsule(cx - r, cy, cx + r, cy, 1.9),
                           capsule(cx - r, cy - r * 0.5, cx + r, cy - r * 0.5, 1.6),
                           capsule(cx - r, cy + r * 0.5, cx + r, cy + r * 0.5, 1.6)), disc)
    glyph(c, union(outline, meridian, parallels))


def icon_browser(c):
    # The browser in general: a globe.
    tile(c, 0.55)
    globe(c)


def icon_navigator(c):
    # Netscape Navigator: a compass rose for navigating.
    tile(c, 0.52)
    glyph(c, ring(16, 16, 12, 10))
    north = polygon([(16, 5), (19, 16), (13, 16)])
    south = polygon([(16, 27), (19, 16), (13, 16)])
    east = polygon([(27, 16), (16, 13.5), (16, 18.5)])
    west = polygon([(5, 16), (16, 13.5), (16, 18.5)])
    glyph(c, union(east, west), (1.0, 1.0, 1.0, 0.75))
    glyph(c, north, (1.0, 0.45, 0.35, 1.0))
    glyph(c, south)
    c.fill(circle(16, 16, 1.6), hsv(0.52, 0.75, 0.45))


def icon_webexplorer(c):
    # IBM WebExplorer: a globe with a ring around it, exploring.
    tile(c, 0.63)
    globe(c, 16, 16, 9)
    orbit = ellipse_ring(16, 16, 13.0, 4.6, 1.8)
    front_half = lambda x, y: y >= 16 or not circle(16, 16, 9.2)(x, y)
    glyph(c, clip(orbit, front_half), (1.0, 0.84, 0.3, 1.0))


# ---- file writers ----------------------------------------------------------------
def png_bytes(rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico_bytes(rows):
    """One 32 x 32 image of 32 bits with its AND mask, as a DIB."""
    pixels = b""
    mask = b""
    for row in reversed(rows):  # a DIB runs bottom-up
        bits = 0
        for x in range(SIZE):
            r, g, b, a = row[4 * x:4 * x + 4]
            pixels += bytes((b, g, r, a))
            bits = (bits << 1) | (1 if a == 0 else 0)
        mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


ICONS = [
    ("icon150.png", icon_program),
    ("icon201.png", icon_menu),
    ("icon202.png", icon_jump_list),
    ("icon203.png", icon_bookmark),
    ("icon204.png", icon_folders),
    ("icon205.png", icon_find),
    ("icon206.png", icon_browser),
    ("icon207.png", icon_load),
    ("tavrile.ico", icon_navigator),
    ("webicon.ico", icon_webexplorer),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in ICONS:
        canvas = Canvas()
        draw(canvas)
        rows = canvas.rgba_rows()
        data = ico_bytes(rows) if name.endswith(".ico") else png_bytes(rows)
        with open(os.path.join(here, name), "wb") as f:
            f.write(data)
        print(name)


if __name__ == "__main__":
    main()
