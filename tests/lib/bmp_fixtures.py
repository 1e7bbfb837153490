#!/usr/bin/env python3
"""Writes the background tests' pictures into FOLDER, byte by byte from the
Windows bitmap layout (14-byte file header, 40-byte information header,
colour table, rows bottom-up padded to 4 bytes), independent of the
builder's writer:

  solid.bmp    100 x 50, 24 bits, RGB 12 34 56
  package.bin  1000 bytes of 0x55, solid.bmp, 64 bytes of 0x66
  quads.bmp    100 x 100, 24 bits: red, green / blue, yellow quadrants
  holes.bmp    100 x 100, 24 bits: RGB C8 00 00 with a pure black square at
               40..59 and a near-black (01 01 01) one at 10..19
  tiny.bmp     2 x 2, 8 bits, 4-colour table: red, green / blue, yellow
  damaged.bmp  a bitmap whose rows are cut short
  logo.bmp     160 x 60, 24 bits, a framed picture for the screenshots
"""
import struct
import sys


def bitmap(width, height, pixel, bits=24, palette=None):
    """pixel(x, y) gives (r, g, b) for 24 bits, an index for 8; y = 0 is the top row."""
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in (palette or []))
    stride = (width * bits + 31) // 32 * 4
    rows = []
    for y in reversed(range(height)):  # bottom-up
        row = bytearray()
        for x in range(width):
            p = pixel(x, y)
            if bits == 24:
                r, g, b = p
                row += bytes((b, g, r))
            else:
                row.append(p)
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835,
                       len(palette or []), 0)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + table + data


def quadrant(x, y, w, h, colours):
    return colours[(1 if x >= w // 2 else 0) + (2 if y >= h // 2 else 0)]


def main(folder):
    red, green, blue, yellow = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
    files = {}
    files["solid.bmp"] = bitmap(100, 50, lambda x, y: (0x12, 0x34, 0x56))
    files["package.bin"] = b"\x55" * 1000 + files["solid.bmp"] + b"\x66" * 64
    files["quads.bmp"] = bitmap(100, 100, lambda x, y: quadrant(x, y, 100, 100, (red, green, blue, yellow)))

    def holes(x, y):
        if 40 <= x < 60 and 40 <= y < 60:
            return (0, 0, 0)
        if 10 <= x < 20 and 10 <= y < 20:
            return (1, 1, 1)
        return (0xC8, 0, 0)

    files["holes.bmp"] = bitmap(100, 100, holes)
    files["tiny.bmp"] = bitmap(2, 2, lambda x, y: quadrant(x, y, 2, 2, (0, 1, 2, 3)), bits=8,
                               palette=[red, green, blue, yellow])
    files["damaged.bmp"] = files["solid.bmp"][:-200]

    def logo(x, y):
        if x < 4 or y < 4 or x >= 156 or y >= 56:
            return (255, 255, 255)
        if (x // 20 + y // 20) % 2:
            return (0, 0, 0)  # transparent where black is
        return (255, 200, 40)

    files["logo.bmp"] = bitmap(160, 60, logo)
    for name, data in files.items():
        with open(f"{folder}/{name}", "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
