#!/usr/bin/env bash
# The source tree keeps its floors (tests/data/include-floors.txt): every
# quoted include of runtime/, format/, sdk/include/, uninstaller/ and
# builder/ names a file of its own folder (or of its parent or subfolder on
# the same floor) or of a lower floor. An include that climbs, one between
# two other folders of the same floor, one that names no
# file, or a source in a folder the table does not list fails here until the
# code or the table is mended. With a folder as argument, checks that tree.
source "$(dirname "$0")/../lib/e2e.sh"
tree=${1:-$ZELVAN_ROOT}
table="$ZELVAN_ROOT/tests/data/include-floors.txt"

python3 - "$tree" "$table" <<'EOF' || fail "an include climbs a floor (see above)"
import os, re, sys

tree, table = sys.argv[1], sys.argv[2]
floors = []  # (folder, floor)
generated = set()  # headers the build makes
for line in open(table):
    line = line.split('#', 1)[0].split()
    if len(line) >= 2 and line[0] == 'generated':
        generated.add(line[1])
    elif len(line) >= 2:
        floors.append((line[1].rstrip('/'), int(line[0])))
floors.sort(key=lambda r: -len(r[0]))  # longest path first

def room(path):
    """The table's row of a file: the longest folder that holds it."""
    for folder, floor in floors:
        if path.startswith(folder + '/'):
            return folder, floor
    return None, None

# Where a quoted include is looked for: the including file's folder, then
# the include path of the build (runtime/, the root, builder/ for the builder).
def resolve(src, name):
    bases = [os.path.dirname(src), 'runtime', '']
    if src.startswith('builder/'):
        bases.insert(1, 'builder')
    if src.startswith('sdk/'):
        bases.insert(1, 'sdk/include')
    for b in bases:
        p = os.path.normpath(os.path.join(b, name))
        if os.path.isfile(os.path.join(tree, p)):
            return p
    return None

def nested(a, b, fa, fb):
    """A folder and a subfolder of it with a row of its own on the same
    floor share their headers (runtime/wizard and runtime/wizard/pages)."""
    return fa == fb and (a.startswith(b + '/') or b.startswith(a + '/'))

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
problems, checked = [], 0
for top in ('runtime', 'format', 'sdk/include', 'uninstaller', 'builder'):
    for dirpath, dirs, names in os.walk(os.path.join(tree, top)):
        dirs.sort()
        for n in sorted(names):
            if not n.endswith(('.h', '.cpp', '.c', '.rc')):
                continue
            src = os.path.relpath(os.path.join(dirpath, n), tree)
            sfolder, sfloor = room(src)
            if sfolder is None:
                problems.append(f'{src}: its folder has no floor in the table')
                continue
            for lineno, text in enumerate(open(os.path.join(tree, src), errors='replace'), 1):
                m = include.match(text)
                if not m:
                    continue
                if m.group(1) in generated:
                    continue
                target = resolve(src, m.group(1))
                checked += 1
                if target is None:
                    problems.append(f'{src}:{lineno}: "{m.group(1)}" names no file of the tree')
                    continue
                tfolder, tfloor = room(target)
                if tfolder is None:
                    problems.append(f'{src}:{lineno}: "{m.group(1)}" is in a folder without a floor')
                elif tfolder != sfolder and tfloor >= sfloor and not nested(sfolder, tfolder, sfloor, tfloor):
                    how = 'climbs to' if tfloor > sfloor else 'reaches across to'
                    problems.append(f'{src}:{lineno}: {sfolder} (floor {sfloor}) {how} '
                                    f'{tfolder} (floor {tfloor}): "{m.group(1)}"')
print(f'{checked} includes checked against {len(floors)} folders')
for p in problems:
    print('  ' + p, file=sys.stderr)
sys.exit(1 if problems or checked == 0 else 0)
EOF
echo "ok: no include climbs a floor"
