#!/usr/bin/env python3
"""Draws the application's emblem and writes the packaging icons and the default window icon.

Run from anywhere; writes ../desktop-icons/{32x32.png,128x128.png,128x128@2x.png,icon.png,icon.ico}
and window_icon.rgba (32x32 RGBA, 4096 bytes) next to this script. Standard library only.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = os.path.join(HERE, "..", "desktop-icons")

DISC = (31, 78, 140)      # deep blue
RING = (244, 247, 252)    # near white
ACCENT = (255, 176, 59)   # amber


def shade(x, y):
    """Colour of the emblem at (x, y) in [0, 1)^2, or None outside it."""
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r > 0.47:
        return None
    # The tail of the "Q": a bar from the centre towards the lower right.
    t = (dx + dy) / math.sqrt(2)
    d = abs(dx - dy) / math.sqrt(2)
    if 0.12 < t < 0.40 and d < 0.055:
        return ACCENT
    if 0.25 <= r <= 0.34:
        return RING
    if r < 0.09:
        return ACCENT
    return DISC


def render(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = shade((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits == 0:
                row += b"\0\0\0\0"
            else:
                row += bytes(round(a / hits) for a in acc)
                row.append(round(255 * hits / (samples * samples)))
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(images):
    """An ICO file whose entries are PNG images (sizes up to 256)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    os.makedirs(ICONS, exist_ok=True)
    rendered = {s: render(s) for s in (32, 48, 128, 256, 512)}
    pngs = {s: png(rows, s) for s, rows in rendered.items()}
    write(os.path.join(ICONS, "32x32.png"), pngs[32])
    write(os.path.join(ICONS, "128x128.png"), pngs[128])
    write(os.path.join(ICONS, "128x128@2x.png"), pngs[256])
    write(os.path.join(ICONS, "icon.png"), pngs[512])
    write(os.path.join(ICONS, "icon.ico"), ico([(32, pngs[32]), (48, pngs[48]), (256, pngs[256])]))
    write(os.path.join(HERE, "window_icon.rgba"), b"".join(rendered[32]))


if __name__ == "__main__":
    main()
