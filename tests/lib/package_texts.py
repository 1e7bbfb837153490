#!/usr/bin/env python3
"""Puts a license or readme text table into a built setup executable, the
way the package stores one: the table (per entry u32 language id, u32
length, the bytes; big-endian) goes right before the package header, and
the header's presence word, offset and entry count for that text are set
(license: header words 48, 52, 56; readme: 60, 64, 68). The header's own
offset (word 232) and the tail's header-offset word move with it. Unsigned
executables only (the tail must end with the two end markers).

  package_texts.py SETUP.exe license|readme LANGID:FILE [LANGID:FILE ...]

LANGID is decimal or 0x-hex; 0 marks a text for any language."""
import struct
import sys

WORDS = {"license": 48, "readme": 60}
SELF_OFFSET = 232
MARKERS = struct.pack("<II", 0x0B1C2D3E, 0x12345678)


def main():
    if len(sys.argv) < 4 or sys.argv[2] not in WORDS:
        sys.exit(__doc__)
    path, kind, entries = sys.argv[1], sys.argv[2], sys.argv[3:]
    data = bytearray(open(path, "rb").read())
    if data[-8:] != MARKERS:
        sys.exit("no end markers at the end of %s (signed?)" % path)
    reserved = struct.unpack("<I", data[-12:-8])[0]
    if reserved == 0xFFFFFFFF:
        reserved = 0
    word_at = len(data) - 12 - reserved - 4
    header_at = struct.unpack("<I", data[word_at:word_at + 4])[0]
    header = bytearray(data[header_at:word_at])
    if struct.unpack(">I", header[SELF_OFFSET:SELF_OFFSET + 4])[0] != header_at:
        sys.exit("the header does not name its own offset")
    table = b""
    for e in entries:
        lang, _, name = e.partition(":")
        text = open(name, "rb").read()
        table += struct.pack(">II", int(lang, 0), len(text)) + text
    w = WORDS[kind]
    struct.pack_into(">III", header, w, 1, header_at, len(entries))
    new_header_at = header_at + len(table)
    struct.pack_into(">I", header, SELF_OFFSET, new_header_at)
    out = data[:header_at] + table + header + struct.pack("<I", new_header_at) + data[word_at + 4:]
    open(path, "wb").write(out)


if __name__ == "__main__":
    main()
