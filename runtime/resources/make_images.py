#!/usr/bin/env python3
"""Writes the executable's small images: program.ico (32x32), hand.cur
(32x32, hot spot on the finger tip) and checkboxes.bmp (four 13x13 check-box
states side by side: unchecked, checked, partly checked, disabled).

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


def write_icon_file(path, kind, pixels, mask, hotspot=(0, 0)):
    data = dib(32, 32, pixels, mask)
    planes, bits = (1, 32) if kind == 1 else hotspot
    entry = struct.pack('<BBBBHHII', 32, 32, 0, 0, planes, bits, len(data), 6 + 16)
    with open(path, 'wb') as f:
        f.write(struct.pack('<HHH', 0, kind, 1) + entry + data)


def write_checkboxes(path):
    w, h = 52, 13
    stride = (w * 3 + 3) & ~3
    body = b''
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            state, cx = divmod(x, 13)
            border = cx in (0, 12) or y in (0, 12)
            face = (255, 255, 255) if state != 3 else (212, 208, 200)
            colour = (128, 128, 128) if border else face
            tick = 3 <= cx <= 9 and 3 <= y <= 9
            if state == 1 and tick and (y - 3 == abs(cx - 5) + 1 or (cx <= 5 and y - 3 == 6 - (5 - cx))):
                colour = (0, 0, 0)
            if state == 2 and tick:
                colour = (128, 128, 128)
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
    write_icon_file(os.path.join(out, 'program.ico'), 1, px, mask)
    px, mask = hand_pixels()
    write_icon_file(os.path.join(out, 'hand.cur'), 2, px, mask, hotspot=(7, 0))
    write_checkboxes(os.path.join(out, 'checkboxes.bmp'))


if __name__ == '__main__':
    main()
