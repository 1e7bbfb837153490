#!/usr/bin/env python3
"""Finds the components tree's check boxes on a screenshot and tells their
states by their pixels (the strip of runtime/resources/make_images.py):

  check_boxes.py SHOT.ppm LEFT,TOP,RIGHT,BOTTOM

SHOT is a binary PPM (P6) of the screen; the rectangle is the tree's, in
screen coordinates. Prints one line per box, top to bottom:
STATE X Y (0 clear, 1 ticked, 2 fixed, 3 partly; X Y the box's centre on
the screen). A box is a 13x13 square with a grey (128,128,128) border;
its inside decides the state: black pixels, a ticked box; a grey face
(212,208,200) with grey pixels, a fixed one; a grey 5x5 centre on white,
partly ticked; all white, clear. Anything else inside a border is reported
as state ? and exits 1."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ppm_pixels  # noqa: E402

GREY, WHITE, BLACK, FACE = (128, 128, 128), (255, 255, 255), (0, 0, 0), (212, 208, 200)


def read_ppm(path):
    return ppm_pixels.read_ppm(open(path, "rb").read())


def main():
    width, height, pixels = read_ppm(sys.argv[1])
    left, top, right, bottom = (int(v) for v in sys.argv[2].split(","))

    def at(x, y):
        i = 3 * (y * width + x)
        return tuple(pixels[i:i + 3])

    def bordered(x, y):
        return all(at(x + i, y) == GREY and at(x + i, y + 12) == GREY and at(x, y + i) == GREY and
                   at(x + 12, y + i) == GREY for i in range(13))

    def state(x, y):
        inside = [at(x + i, y + j) for j in range(1, 12) for i in range(1, 12)]
        if BLACK in inside and FACE not in inside:
            return "1"
        if FACE in inside and GREY in inside and BLACK not in inside:
            return "2"
        centre = [at(x + i, y + j) for j in range(4, 9) for i in range(4, 9)]
        if all(c == GREY for c in centre) and inside.count(GREY) == 25 and inside.count(WHITE) == 121 - 25:
            return "3"
        if all(c == WHITE for c in inside):
            return "0"
        return "?"

    found, bad = [], False
    y = max(top, 0)
    while y + 12 < min(bottom, height):
        x = max(left, 0)
        hit = False
        while x + 12 < min(right, width):
            if bordered(x, y):
                s = state(x, y)
                bad = bad or s == "?"
                found.append((s, x + 6, y + 6))
                hit = True
                x += 13
            else:
                x += 1
        y += 13 if hit else 1
    for s, x, y in found:
        print(s, x, y)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
