#!/usr/bin/env python3
"""Writes a wizard page's dialog template, byte by byte from the format
table at the top of runtime/wizard/template.h (big-endian, "RTT"), from a
JSON description, so that GUI tests carry their pages without a compiler
of page descriptions:

  page_template.py OUT.bin SPEC.json

SPEC: {"version": 5, "bindings": [["<Name>", id], ...], "style": n,
"ex_style": n, "flags": n, "id": n, "alignment": n, "x": n, "y": n,
"width": n, "height": n, "font_size": n, "font_flags": n, "font": "...",
"caption": "...", "controls": [{"kind": n, "id": n, "x": n, "y": n,
"width": n, "height": n, "style": n, "ex_style": n, "subtype": n,
"text_colour": n, "back_colour": n, "action": n, "text": "...",
"image": n}, ...]}. Missing fields take the defaults below."""
import json
import struct
import sys

PAGE = {"version": 5, "bindings": [], "style": 0x90C80000, "ex_style": 0, "flags": 0, "id": 1,
        "alignment": 4, "x": 0, "y": 0, "width": 420, "height": 260, "font_size": 8,
        "font_flags": 0, "font": "Tahoma", "caption": "Setup", "controls": []}
CONTROL = {"kind": 1, "id": 0xFFFF, "x": 0, "y": 0, "width": 10, "height": 10, "style": 0x50000000,
           "ex_style": 0, "subtype": 0, "text_colour": 0x1000000, "back_colour": 0x3000000,
           "action": 0, "text": "", "image": -2}


def u32(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def text(s):
    b = s.encode("latin-1")
    return u32(len(b)) + b


def template(spec):
    p = dict(PAGE, **spec)
    v = p["version"]
    out = b"RTT" + u32(v)
    if v >= 3:
        out += u32(len(p["bindings"]))
        for name, cid in p["bindings"]:
            out += text(name) + u32(cid)
    for k in ("style", "ex_style", "flags", "id", "alignment", "x", "y", "width", "height"):
        out += u32(p[k])
    out += struct.pack(">HH", p["font_size"], p["font_flags"]) + text(p["font"]) + text(p["caption"])
    out += u32(len(p["controls"]))
    for c in p["controls"]:
        c = dict(CONTROL, **c)
        out += u32(c["style"]) + u32(c["ex_style"]) + u32(c["kind"]) + u32(c["subtype"])
        if v == 1:
            out += u32(0)
        for k in ("id", "x", "y", "width", "height", "text_colour", "back_colour"):
            out += u32(c[k])
        if v >= 5:
            out += u32(c["action"])
        out += text(c["text"]) + u32(c["image"])
    return out


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: page_template.py OUT.bin SPEC.json")
    with open(sys.argv[2]) as f:
        spec = json.load(f)
    with open(sys.argv[1], "wb") as f:
        f.write(template(spec))
