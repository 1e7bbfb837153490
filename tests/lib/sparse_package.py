#!/usr/bin/env python3
"""Makes a large package out of a small one, cheaply: a built setup (and its
volumes setup.002, ...) is copied with a sparse hole of HOLE bytes in each
volume, so the copy takes no more disk than the original.

In volume 1 the hole goes before the file stream (header word 192): the
stream, the package header and the tail move up by HOLE, and word 192, word
232 and the tail's header offset word move with them. In a later volume the
hole goes at the end of the data of the first entry with a condition list
whose data ends in that volume: that entry's data region grows by HOLE. The
test's project gives such entries a condition that fails, so the install
skips them and moves on to the next entry by their volume table, which is
what the hole exercises; their data is never read. Every volume-table word
that points at or past a hole moves up by HOLE.

usage: sparse_package.py SETUP.exe OUT.exe HOLE [HOLE2 ...]
  HOLE for volume 1, HOLE2 for volume 2 and so on (the last one repeats).
Prints the name and size of each volume written.
"""
import os
import struct
import sys


def volume_path(path, n):
    return path[:-3] + '%03d' % n


def main():
    src, out = sys.argv[1], sys.argv[2]
    holes = [int(h) for h in sys.argv[3:]]
    vols = [open(src, 'rb').read()]
    while os.path.exists(volume_path(src, len(vols) + 1)):
        vols.append(open(volume_path(src, len(vols) + 1), 'rb').read())
    b = vols[0]
    reserved = struct.unpack_from('<I', b, len(b) - 12)[0]
    if reserved == 0xFFFFFFFF:
        reserved = 0
    tail_word = len(b) - 16 - reserved  # the header offset word
    h = struct.unpack_from('<I', b, tail_word)[0]
    count, first = struct.unpack_from('>II', b, h + 188)

    # Walk the entries: (volume of the header, header offset, words offset, n).
    entries = []
    vol, pos = 0, first
    for _ in range(count):
        d = vols[vol]
        name_len, n, _size, _order, cond = struct.unpack_from('<5I', d, pos + 44)
        q = pos + 64
        if cond:
            k = struct.unpack_from('<I', d, q)[0]
            q += 4
            for _ in range(k):
                q += 4 + struct.unpack_from('<I', d, q)[0] + 4
                q += 4 + struct.unpack_from('<I', d, q)[0]
        words = q + name_len
        last = struct.unpack_from('<I', d, words + 4 * (n - 1))[0]
        entries.append((vol, pos, words, n, cond, last))
        pos = last
        vol += n - 1

    # Where each volume's hole goes (see above).
    at = {0: first}
    for v, _p, _w, n, cond, last in entries:
        if cond and v + n - 1 > 0:
            at.setdefault(v + n - 1, last)
    hole = {v: holes[min(v, len(holes) - 1)] for v in at}

    def moved(v, offset):
        return offset + hole[v] if v in hole and offset >= at[v] else offset

    data = [bytearray(d) for d in vols]
    for v, _p, w, n, _c, _l in entries:
        for k in range(n):
            o = struct.unpack_from('<I', vols[v], w + 4 * k)[0]
            new = moved(v + k, o)
            if new > 0xFFFFFFFF:
                sys.exit('volume %d would pass 4 GiB' % (v + k + 1))
            struct.pack_into('<I', data[v], w + 4 * k, new)
    d = data[0]
    struct.pack_into('>I', d, h + 192, moved(0, first))
    struct.pack_into('>I', d, h + 232, moved(0, h))
    struct.pack_into('<I', d, tail_word, moved(0, h))

    for v, d in enumerate(data):
        path = out if v == 0 else volume_path(out, v + 1)
        with open(path, 'wb') as f:
            if v in at:
                f.write(d[:at[v]])
                f.seek(at[v] + hole[v])
                f.write(d[at[v]:])
            else:
                f.write(d)
        print('%s %d' % (os.path.basename(path), os.path.getsize(path)))


main()
