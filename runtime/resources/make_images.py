#!/usr/bin/env python3
"""Writes the executable's small images: program.ico (32x32, 16 colours),
hand.cur (32x32, black and white, hot spot on the finger tip) and
checkboxes.bmp (four 13x13 check-box states side by side, in the order of
the components tree's check states: clear, ticked, fixed (ticked in grey on
a grey face: cannot be changed) and partly ticked (a grey square on a white
face)).

Usage: make_images.py OUTDIR
"""
import struct
import sys
import os


def dib(width, height, pixels, mask=None):
    """A 32-bit BITMAPINFOHEADER DIB as icons and cursors store it:
    height doubled, XOR pixels bottom-up, then a 1-bit AND mask."""
    header = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b''
    for y in range(height - 1, -1, -1):
        for x in range(width):
            r, g, b, a = pixels[y][x]
            rows += bytes((b, g, r, a))
    stride = ((width + 31) // 32) * 4
    and_rows = b''
    for y in range(height - 1, -1, -1):
        bits = bytearray(stride)
        for x in range(width):
            if mask is not None and not mask[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        and_rows += bytes(bits)
    return header + rows + and_rows


def dib_indexed(width, height, pixels, mask, bits):
    """The same image as dib() with a colour table of 2 (bits 1) or 16
    (bits 4) entries: every pixel is opaque (alpha 255) or transparent
    (alpha 0, masked), so the colours and the AND mask show exactly what the
    32-bit form shows, in an eighth of the bytes (every setup carries these
    images)."""
    palette = []
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixels[y][x]
            assert a in (0, 255), 'an indexed image has no partial transparency'
            c = (r, g, b) if a else (0, 0, 0)
            if c not in palette:
                palette.append(c)
    entries = 1 << bits
    assert len(palette) <= entries, 'too many colours for the colour table'
    palette += [(0, 0, 0)] * (entries - len(palette))
    header = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, bits, 0, 0, 0, 0, entries, 0)
    table = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    stride = ((width * bits + 31) // 32) * 4
    rows = b''
    for y in range(height - 1, -1, -1):
        line = bytearray(stride)
        for x in range(width):
            r, g, b, a = pixels[y][x]
            i = palette.index((r, g, b) if a else (0, 0, 0))
            bit = x * bits
            line[bit // 8] |= i << (8 - bits - bit % 8)
        rows += bytes(line)
    mask_stride = ((width + 31) // 32) * 4
    and_rows = b''
    for y in range(height - 1, -1, -1):
        line = bytearray(mask_stride)
        for x in range(width):
            if not mask[y][x]:
                line[x // 8] |= 0x80 >> (x % 8)
        and_rows += bytes(line)
    return header + table + rows + and_rows


def icon_pixels():
    px, mask = [], []
    for y in range(32):
        row, mrow = [], []
        for x in range(32):
            inside = 3 <= x <= 28 and 3 <= y <= 28
            if inside:
                edge = x in (3, 28) or y in (3, 28)
                lid = y <= 9
                colour = (20, 40, 90, 255) if edge else ((230, 160, 40, 255) if lid else (60, 110, 200, 255))
                row.append(colour)
            else:
                row.append((0, 0, 0, 0))
            mrow.append(inside)
        px.append(row)
        mask.append(mrow)
    return px, mask


def hand_pixels():
    # A simple pointing hand: a finger column and a palm block.
    px, mask = [], []
    for y in range(32):
        row, mrow = [], []
        for x in range(32):
            finger = 6 <= x <= 9 and 0 <= y <= 14
            palm = 6 <= x <= 20 and 12 <= y <= 26
            on = finger or palm
            border = on and (x in (6, 9, 20) or y in (0, 26) or (palm and y == 12 and x > 9))
            row.append((0, 0, 0, 255) if border else ((255, 255, 255, 255) if on else (0, 0, 0, 0)))
            mrow.append(on)
        px.append(row)
        mask.append(mrow)
    return px, mask


def write_icon_file(path, kind, pixels, mask, hotspot=(0, 0), bits=32):
    data = dib(32, 32, pixels, mask) if bits == 32 else dib_indexed(32, 32, pixels, mask, bits)
    colours = 0 if bits >= 8 else 1 << bits
    planes, bitcount = (1, bits) if kind == 1 else hotspot
    entry = struct.pack('<BBBBHHII', 32, 32, colours, 0, planes, bitcount, len(data), 6 + 16)
    with open(path, 'wb') as f:
        f.write(struct.pack('<HHH', 0, kind, 1) + entry + data)


# The tick, 7x7, drawn from (3, 3) of a box.
TICK = [
    "......#",
    ".....##",
    "#...###",
    "##.###.",
    "#####..",
    ".###...",
    "..#....",
]
WHITE, GREY, FACE, BLACK = (255, 255, 255), (128, 128, 128), (212, 208, 200), (0, 0, 0)


def checkbox_pixel(state, cx, y):
    """The colour of pixel (cx, y) (y from the top) of the box for `state`."""
    if cx in (0, 12) or y in (0, 12):
        return GREY
    inner_x, inner_y = cx - 3, y - 3
    on_tick = 0 <= inner_x < 7 and 0 <= inner_y < 7 and TICK[inner_y][inner_x] == '#'
    if state == 1:
        return BLACK if on_tick else WHITE
    if state == 2:
        return GREY if on_tick else FACE
    if state == 3:
        return GREY if 4 <= cx <= 8 and 4 <= y <= 8 else WHITE
    return WHITE


def write_checkboxes(path):
    w, h = 52, 13
    stride = (w * 3 + 3) & ~3
    body = b''
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            state, cx = divmod(x, 13)
            colour = checkbox_pixel(state, cx, y)
            row += bytes((colour[2], colour[1], colour[0]))
        row += bytes(stride - len(row))
        body += bytes(row)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(body), 0, 0, 14 + len(info))
    with open(path, 'wb') as f:
        f.write(head + info + body)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    px, mask = icon_pixels()
    write_icon_file(os.path.join(out, 'program.ico'), 1, px, mask, bits=4)
    px, mask = hand_pixels()
    write_icon_file(os.path.join(out, 'hand.cur'), 2, px, mask, hotspot=(7, 0), bits=1)
    write_checkboxes(os.path.join(out, 'checkboxes.bmp'))


if __name__ == '__main__':
    main()
