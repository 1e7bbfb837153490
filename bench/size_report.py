#!/usr/bin/env python3
"""Bytes of the linked image per subsystem, from a GNU ld link map.

    size_report.py ROOT MAP

Every input section placed in an output section that takes room in the file
(all but .bss and debug sections) is counted for the object it came from.
Objects of the runtime library are grouped by their folder under runtime/
(or uninstaller/), the rest by library: libstdc++, libgcc, mingw's C runtime
and import libraries, resources. Prints one line per group, largest first,
and the total of the counted sections.
"""
import os
import re
import sys

root, map_path = sys.argv[1], sys.argv[2]
folder_of = {}
for top in ("runtime", "uninstaller"):
    for dirpath, _, files in os.walk(os.path.join(root, top)):
        for f in files:
            if f.endswith(".cpp"):
                rel = os.path.relpath(dirpath, root)
                folder_of[f + ".obj"] = rel

def group(obj):
    if obj == "dll stuff":
        return "mingw C runtime and import libraries"
    if "libstdc++" in obj or "libsupc++" in obj:
        return "libstdc++"
    if "libgcc" in obj:
        return "libgcc"
    if obj.endswith(".res"):
        return "resources (.rsrc)"
    m = re.search(r"\(([^()]+\.cpp\.obj)\)$", obj) or re.search(r"([^/]+\.cpp\.obj)$", obj)
    if m and m.group(1) in folder_of:
        return folder_of[m.group(1)]
    if "/i686-w64-mingw32/" in obj or "/mingw" in obj or "crt" in os.path.basename(obj):
        return "mingw C runtime and import libraries"
    return "other: " + os.path.basename(obj)

sizes = {}
out_section = None
pending = None  # an input section whose name filled its own line
entry = re.compile(r"^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
rest = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
started = False
with open(map_path, errors="replace") as f:
    for line in f:
        line = line.rstrip("\n")
        if line.startswith("Linker script and memory map"):
            started = True
            continue
        if not started:
            continue
        m = re.match(r"^(\.\S+)\s", line) or re.match(r"^(\.\S+)$", line)
        if m:
            out_section = m.group(1)
            pending = None
            continue
        m = entry.match(line)
        if m:
            name, size, obj = m.group(1), int(m.group(3), 16), m.group(4)
        else:
            m = rest.match(line)
            if m and pending:
                name, size, obj = pending, int(m.group(2), 16), m.group(3)
            else:
                pending = line.strip() if re.match(r"^ \.\S+$", line) else None
                continue
        pending = None
        if size == 0 or out_section is None:
            continue
        if out_section.startswith((".bss", ".debug", ".tls")) or name.startswith((".bss", "COMMON")):
            continue
        g = group(obj)
        sizes[g] = sizes.get(g, 0) + size
total = sum(sizes.values())
for g, n in sorted(sizes.items(), key=lambda kv: -kv[1]):
    print(f"{n:>9,}  {g}")
print(f"{total:>9,}  all sections with file contents")
