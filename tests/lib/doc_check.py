#!/usr/bin/env python3
"""Checks the documentation against the builder.

  doc_check.py keys ROOT
      Every key of the builder's key tables (found by their content in every
      source file under ROOT/builder, whatever the file is called) is the first
      cell of a row of a key table of ROOT/docs/project-file.md, with a type
      that matches; every key documented there is one the builder accepts;
      every placeholder of the builder's table of known names is in the
      document's placeholder table; every file of the repository the
      document names exists.

  doc_check.py examples ROOT BUILDER WORKDIR
      Every ```toml block of ROOT/docs/*.md that holds a `[product]` line is
      a complete project: it is written as project.toml into a fresh copy of
      ROOT/examples/doc-files under WORKDIR and built with BUILDER (plus the
      arguments of a first line `# build: ARGS`), then read back with
      `BUILDER inspect`. Every other ```toml block is a fragment and must be
      valid TOML. A block whose paragraph before it names
      `examples/NAME/project.toml` must be that file, leading comment lines
      aside. A failure names the document and the line of the block.

Exit code 0 when everything holds, 1 otherwise (each problem on a line of
its own on standard error).
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tomllib

# ---------------------------------------------------------------- the builder's tables

# A key table entry: {"name", ValueKind::Kind} in any of the builder's key
# lists (KeySpec vectors, Check({...}) calls, push_back and insert).
KEY_ENTRY = re.compile(r'"([a-z][a-z0-9_]*)"\s*,\s*ValueKind::([A-Za-z]+)')
# The option table: {"name", kOptSomething, default}.
OPTION_ENTRY = re.compile(r'\{\s*"([a-z][a-z0-9_]*)"\s*,\s*kOpt[A-Za-z0-9]+\s*,\s*(?:true|false)\s*\}')
# The placeholders a target path may hold: {"<Name>", folder}.
PLACEHOLDER_ENTRY = re.compile(r'\{\s*"(<[A-Za-z_]+>)"\s*,\s*(?:true|false)\s*\}')

# A key or placeholder of every reader: when one of these is not found, the
# patterns above no longer match the way the builder writes its tables.
SENTINEL_KEYS = ["name", "replace_in_use_at_restart", "register_order", "background_storage",
                 "start", "compare", "subkeys", "fallback_to_full_install", "test_value_exists"]
SENTINEL_PLACEHOLDERS = ["<InstallDir>", "<CurBPP>"]


def builder_sources(root):
    for folder, _, names in os.walk(os.path.join(root, "builder")):
        for n in sorted(names):
            if n.endswith((".cpp", ".h")):
                yield os.path.join(folder, n)


def builder_tables(root):
    """{key: set of ValueKind names}, set of placeholders."""
    keys, placeholders = {}, set()
    for path in builder_sources(root):
        text = open(path, encoding="utf-8").read()
        for name, kind in KEY_ENTRY.findall(text):
            keys.setdefault(name, set()).add(kind)
        for name in OPTION_ENTRY.findall(text):
            keys.setdefault(name, set()).add("Boolean")
        placeholders.update(PLACEHOLDER_ENTRY.findall(text))
    return keys, placeholders

# ---------------------------------------------------------------- the document's tables

KEY_TABLE_HEADER = re.compile(r'^\|\s*Key\s*\|\s*Type\s*\|\s*Default\s*\|\s*Meaning\s*\|')
PLACEHOLDER_TABLE_HEADER = re.compile(r'^\|\s*Placeholder\s*\|')


def cells(line):
    # A table row's cells; "\|" inside a cell is not a separator.
    parts = re.split(r'(?<!\\)\|', line.strip())
    return [c.strip() for c in parts[1:-1]]


def doc_tables(doc):
    """[(line number, key, type cell)], set of placeholders of the placeholder table."""
    rows, placeholders = [], set()
    mode = None
    for number, line in enumerate(open(doc, encoding="utf-8"), 1):
        if KEY_TABLE_HEADER.match(line):
            mode = "keys"
            continue
        if PLACEHOLDER_TABLE_HEADER.match(line):
            mode = "placeholders"
            continue
        if not line.startswith("|"):
            mode = None
            continue
        c = cells(line)
        if not c or re.fullmatch(r':?-+:?', c[0]):
            continue
        if mode == "keys":
            m = re.fullmatch(r'`([a-z][a-z0-9_]*)`', c[0])
            if not m or len(c) != 4:
                rows.append((number, None, c[0]))
            else:
                rows.append((number, m.group(1), c[1]))
        elif mode == "placeholders":
            placeholders.update(re.findall(r'`(<[A-Za-z_.]+>)`', c[0]))
    return rows, placeholders


def type_parts(cell):
    return [p.strip() for p in cell.split(" or ")]


def part_fits(part, kind):
    if kind == "Any":
        return True
    if kind == "String":
        return part == "text"
    if kind == "Integer":
        return part == "integer"
    if kind == "Boolean":
        return part == "boolean"
    if kind == "Table":
        return part == "table"
    if kind == "ArrayOfTables":
        return part == "array of tables"
    if kind == "Array":
        return part.startswith("array of ") and part != "array of tables"
    if kind == "Code":
        return part in ("name", "integer")
    if kind == "StringOrArray":
        return part == "text" or (part.startswith("array of ") and part != "array of tables")
    return False


REPO_PATH = re.compile(r'\b((?:builder|runtime|format|tests|examples|scripts|sdk|uninstaller)/[A-Za-z0-9_./-]*[A-Za-z0-9_/])')
KNOWN_PARTS = re.compile(r'text|name|integer|boolean|table|array of (tables|texts|integers|arrays)')


def check_keys(root):
    problems = []
    doc = os.path.join(root, "docs", "project-file.md")
    keys, placeholders = builder_tables(root)
    for k in SENTINEL_KEYS:
        if k not in keys:
            problems.append(f"builder/: the key '{k}' was not found in any key table; "
                            "tests/lib/doc_check.py no longer recognises how the builder lists its keys")
    for p in SENTINEL_PLACEHOLDERS:
        if p not in placeholders:
            problems.append(f"builder/: the placeholder {p} was not found; "
                            "tests/lib/doc_check.py no longer recognises the table of known placeholders")
    rows, doc_placeholders = doc_tables(doc)
    documented = {}
    for number, key, cell in rows:
        where = f"docs/project-file.md:{number}"
        if key is None:
            problems.append(f"{where}: a key table row must start with one key in backticks and have "
                            f"four cells (Key, Type, Default, Meaning): {cell}")
            continue
        documented.setdefault(key, []).append((number, cell))
        for part in type_parts(cell):
            if not KNOWN_PARTS.fullmatch(part):
                problems.append(f"{where}: '{key}' has the type '{part}'; types are text, integer, boolean, "
                                "table, array of tables, array of texts / integers / arrays, joined by ' or '")
        if key not in keys:
            problems.append(f"{where}: '{key}' is documented, but no key table of the builder holds it")
    for key in sorted(keys):
        kinds = keys[key]
        if key not in documented:
            problems.append(f"docs/project-file.md: the builder accepts '{key}' ({', '.join(sorted(kinds))}), "
                            "but no key table row documents it")
            continue
        # Each kind the builder accepts is written in some row of the key.
        for kind in sorted(kinds):
            if not any(part_fits(p, kind) for _, cell in documented[key] for p in type_parts(cell)):
                problems.append(f"docs/project-file.md: '{key}' is {kind} in the builder, "
                                f"but its rows say {' / '.join(c for _, c in documented[key])}")
        # And no row claims a type the builder refuses (a key that takes any
        # value somewhere may be documented with several).
        if "Any" not in kinds:
            for number, cell in documented[key]:
                for p in type_parts(cell):
                    if not any(part_fits(p, kind) for kind in kinds):
                        problems.append(f"docs/project-file.md:{number}: '{key}' is documented as '{p}', "
                                        f"which the builder refuses ({', '.join(sorted(kinds))})")
    # The source files the page points to exist (a move of a file must move its name here too).
    text = open(doc, encoding="utf-8").read()
    for path in sorted(set(REPO_PATH.findall(text))):
        if "NAME" not in path and not os.path.exists(os.path.join(root, path)):
            problems.append(f"docs/project-file.md: names {path}, which does not exist")
    for p in sorted(placeholders - doc_placeholders):
        problems.append(f"docs/project-file.md: the builder knows the placeholder {p}, "
                        "but the placeholder table does not list it")
    print(f"keys: {len(keys)} builder keys, {len(rows)} documented rows, "
          f"{len(placeholders)} placeholders checked")
    return problems

# ---------------------------------------------------------------- examples


def toml_blocks(path):
    """(line number of the opening fence, text, the paragraph before it) of
    each ```toml block."""
    lines = open(path, encoding="utf-8").read().split("\n")
    i = 0
    while i < len(lines):
        if lines[i].strip() == "```toml":
            start = i + 1
            end = i
            while end > 0 and not lines[end - 1].strip():
                end -= 1
            k = end
            while k > 0 and lines[k - 1].strip():
                k -= 1
            intro = " ".join(lines[k:end])
            j = start
            while j < len(lines) and lines[j].strip() != "```":
                j += 1
            if j == len(lines):
                yield start, None, intro
                return
            yield start, "\n".join(lines[start:j]) + "\n", intro
            i = j
        i += 1


def without_leading_comments(text):
    lines = text.split("\n")
    while lines and lines[0].startswith("#"):
        lines.pop(0)
    return "\n".join(lines)


def check_examples(root, builder, work):
    problems = []
    docs = os.path.join(root, "docs")
    files = os.path.join(root, "examples", "doc-files")
    built = 0
    for name in sorted(os.listdir(docs)):
        if not name.endswith(".md"):
            continue
        for line, text, intro in toml_blocks(os.path.join(docs, name)):
            where = f"docs/{name}:{line}"
            if text is None:
                problems.append(f"{where}: the ```toml block is not closed")
                continue
            if not re.search(r'^\[product\]\s*$', text, re.M):
                try:
                    tomllib.loads(text)
                except tomllib.TOMLDecodeError as e:
                    problems.append(f"{where}: the fragment is not valid TOML: {e}")
                continue
            built += 1
            # A block introduced as `examples/NAME/project.toml` is that file.
            m = re.search(r'`(examples/[A-Za-z0-9_.-]+/project\.toml)`', intro)
            if m:
                shipped = os.path.join(root, m.group(1))
                if not os.path.isfile(shipped):
                    problems.append(f"{where}: the example names {m.group(1)}, which does not exist")
                elif without_leading_comments(open(shipped, encoding="utf-8").read()) != text:
                    problems.append(f"{where}: the example differs from {m.group(1)} (its leading comment lines aside)")
            first = text.split("\n", 1)[0]
            extra = shlex.split(first[len("# build:"):]) if first.startswith("# build:") else []
            folder = os.path.join(work, f"{name[:-3]}-{line}")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(files, folder)
            with open(os.path.join(folder, "project.toml"), "w", encoding="utf-8") as f:
                f.write(text)
            r = subprocess.run([builder, "project.toml", "-o", "setup.exe", *extra], cwd=folder,
                               capture_output=True, text=True)
            if r.returncode != 0 or not os.path.isfile(os.path.join(folder, "setup.exe")):
                message = (r.stderr.strip() or r.stdout.strip()).replace("\n", " | ")
                # The builder's position in project.toml is a position in the document.
                m = re.match(r'project\.toml:(\d+):(\d+): ', message)
                if m:
                    where = f"docs/{name}:{line + int(m.group(1))}:{m.group(2)}"
                    message = message[m.end():]
                problems.append(f"{where}: the example does not build (exit code {r.returncode}): {message}")
                continue
            r = subprocess.run([builder, "inspect", "setup.exe"], cwd=folder, capture_output=True, text=True)
            if r.returncode != 0:
                problems.append(f"{where}: the built example does not inspect (exit code {r.returncode}): "
                                f"{r.stderr.strip()}")
                continue
            print(f"ok: {where} builds")
    if built == 0:
        problems.append("docs/: no complete example (a ```toml block with a [product] line) was found")
    return problems


def main(argv):
    if len(argv) >= 3 and argv[1] == "keys":
        problems = check_keys(argv[2])
    elif len(argv) >= 5 and argv[1] == "examples":
        problems = check_examples(argv[2], os.path.abspath(argv[3]), os.path.abspath(argv[4]))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for p in problems:
        print(f"FAIL: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
