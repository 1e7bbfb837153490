#!/usr/bin/env python3
"""Makes the two benchmark payloads, the same bytes on every run.

  payload.py mix DIR     300 files, 60 MB in all: text-like, binary and
                         random files of 4 KB to about 1 MB
  payload.py small DIR   5,000 files of 1 to 8 KB in nested folders
"""
import os
import random
import sys

WORDS = ("setup install folder value registry window message file data stream "
         "member block table entry version system program user common shared "
         "library component option select size time error return result check "
         "string buffer length offset count index record header volume").split()


def text_pool(rng, size):
    """Lines of source-like text, about `size` bytes."""
    lines, total = [], 0
    while total < size:
        n = rng.randint(3, 14)
        line = "    " * rng.randint(0, 3) + " ".join(rng.choice(WORDS) for _ in range(n))
        line += rng.choice([";", " {", "", ",", " = %d;" % rng.randint(0, 99999)]) + "\n"
        lines.append(line)
        total += len(line)
    return "".join(lines).encode()


def binary_like(rng, size):
    """Executable-like bytes: runs of small integers, repeated words, noise."""
    out = bytearray()
    while len(out) < size:
        kind = rng.random()
        if kind < 0.4:
            out += bytes(rng.choice((0, 0, 0, 1, 0xff, 0x8b, 0x48, 0x89)) for _ in range(rng.randint(16, 256)))
        elif kind < 0.7:
            out += rng.randbytes(4) * rng.randint(2, 32)
        else:
            out += rng.randbytes(rng.randint(8, 512))
    return bytes(out[:size])


def make_mix(root):
    rng = random.Random(20261218)
    total = 60 * 1000 * 1000
    weights = [rng.uniform(0.2, 1.8) for _ in range(300)]
    scale = total / sum(weights)
    sizes = [int(w * scale) for w in weights]
    sizes[-1] += total - sum(sizes)
    pool = text_pool(rng, 4 * 1000 * 1000)
    for i, size in enumerate(sizes):
        kind = i % 3  # a third each: text, executable-like, random
        folder = os.path.join(root, "part%d" % (i % 6))
        os.makedirs(folder, exist_ok=True)
        if kind == 0:
            start = rng.randrange(0, len(pool) - size) if size < len(pool) else 0
            data = (pool * (size // len(pool) + 2))[start:start + size]
            name = "text%03d.txt" % i
        elif kind == 1:
            data = binary_like(rng, size)
            name = "module%03d.dll" % i
        else:
            data = rng.randbytes(size)
            name = "image%03d.bin" % i
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def make_small(root):
    rng = random.Random(5000)
    pool = text_pool(rng, 1000 * 1000)
    for i in range(5000):
        a, b = i % 10, (i // 10) % 10
        folder = os.path.join(root, "group%d" % a, "set%d" % b, "leaf%d" % ((i // 100) % 5))
        os.makedirs(folder, exist_ok=True)
        size = rng.randint(1024, 8192)
        if i % 4 == 3:
            data = binary_like(rng, size)
        else:
            start = rng.randrange(0, len(pool) - size)
            data = pool[start:start + size]
        with open(os.path.join(folder, "f%04d.dat" % i), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    kind, root = sys.argv[1], sys.argv[2]
    os.makedirs(root, exist_ok=True)
    {"mix": make_mix, "small": make_small}[kind](root)
