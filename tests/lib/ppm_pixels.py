#!/usr/bin/env python3
"""Pixel checks on a screenshot: reads the binary PPM that ImageMagick makes
of it (convert SHOT.png ppm:-) from standard input and answers each
argument in order, one line each:

  X,Y                  the pixel's colour as R,G,B
  count:R,G,B:X,Y,W,H  how many pixels of exactly that colour lie in the box
"""
import sys


def read_ppm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] not in (b"255", b"65535"):
        sys.exit("not a binary PPM with 8- or 16-bit samples")
    body = data[pos + 1:]
    if fields[3] == b"65535":
        body = body[::2]  # the high byte of each big-endian sample
    return int(fields[1]), int(fields[2]), body


def main():
    width, height, px = read_ppm(sys.stdin.buffer.read())

    def at(x, y):
        i = (y * width + x) * 3
        return tuple(px[i:i + 3])

    for arg in sys.argv[1:]:
        if arg.startswith("count:"):
            _, colour, box = arg.split(":")
            c = tuple(int(v) for v in colour.split(","))
            x0, y0, w, h = (int(v) for v in box.split(","))
            print(sum(at(x, y) == c for y in range(y0, min(y0 + h, height)) for x in range(x0, min(x0 + w, width))))
        else:
            x, y = (int(v) for v in arg.split(","))
            print("%d,%d,%d" % at(x, y))


if __name__ == "__main__":
    main()
