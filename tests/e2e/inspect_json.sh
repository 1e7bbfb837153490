#!/usr/bin/env bash
# `zelvan-build inspect` and `inspect --json` on one small setup: the text
# report names every option and flag (no bit numbers, no reserved slots),
# the JSON document parses and carries the same values as the text for a
# table of fields, texts outside ASCII (Windows-1252 in the package) come out
# as UTF-8, and a file without a package is refused.
source "$(dirname "$0")/../lib/e2e.sh"
cd "$SCRATCH"
mkdir -p data/sub
echo one > data/a.txt
echo two > "data/sub/r$(printf '\xc3\xa9')sum$(printf '\xc3\xa9').txt"
cat > p.toml <<'T'
[product]
name = "Inspect \u00c9dition \u20ac \"q\""
install_dir = "<ProgramFiles>\\Inspect"
[options]
two_progress_bars = true
replace_in_use_at_restart = true
[[files]]
source = "data"
target = "<InstallDir>\\"
[[registry]]
root = "HKCU"
key = "Software\\Inspect\\Tab\tKey"
  [[registry.values]]
  name = "Path"
  data = "<InstallDir>"
T
"$BUILDER" p.toml -o setup.exe --runtime "$RUNTIME" > /dev/null
"$BUILDER" inspect setup.exe > text.txt || fail "inspect failed"
"$BUILDER" inspect --json setup.exe > doc.json || fail "inspect --json failed"

! grep -n -E 'bit ?[0-9]|Reserved|flags 0x' text.txt || fail "a bit number or reserved slot in the text report"

python3 - text.txt doc.json <<'P' || fail "the JSON document and the text report differ"
import json, re, sys
text = open(sys.argv[1], encoding="latin-1").read()
doc = json.load(open(sys.argv[2], encoding="utf-8"))

def unquote(q):  # the text report's quoting: \" \\ and \xHH (one byte each)
    out = bytearray()
    i = 0
    while i < len(q):
        if q[i] == "\\" and q[i + 1] == "x":
            out.append(int(q[i + 2:i + 4], 16)); i += 4
        elif q[i] == "\\":
            out.append(ord(q[i + 1])); i += 2
        else:
            out.append(ord(q[i])); i += 1
    return out.decode("cp1252")

def text_field(pattern):
    m = re.search(pattern, text, re.M)
    assert m, pattern
    return m.group(1)

rows = [
    ("product name", unquote(text_field(r'^ +1 AppName = "(.*)"$')), doc["product"]["name"]),
    ("product name in UTF-8", "Inspect \u00c9dition \u20ac \"q\"", doc["product"]["name"]),
    ("options by name", text_field(r"^  Options = (.*)$").split(", "), doc["options"]),
    ("options set", ["TwoProgressBars", "ReplaceInUseAtRestart"], doc["options"]),
    ("one option setting", text_field(r"^ +74 Options\.TwoProgressBars = (\d)$") == "1",
     doc["settings"]["Options.TwoProgressBars"]),
    ("file entries", int(text_field(r"^file stream: (\d+) entries$")), len(doc["files"])),
    ("file targets", [unquote(t) if t.startswith('"') else t
                      for t in re.findall(r"^  #\d+ (.*?) (?:compressed|raw|external) ", text, re.M)],
     [f["target"] for f in doc["files"]]),
    ("file storage", re.findall(r"^  #\d+ .*? (compressed|raw|external) \d+ bytes", text, re.M),
     [f["storage"] for f in doc["files"]]),
    ("file flags", [x.split("+") if x != "none" else [] for x in re.findall(r", flags (\S+),", text)],
     [f["flags"] for f in doc["files"]]),
    ("registry keys", [unquote(k) for k in re.findall(r'^ +key "(.*)" removal', text, re.M)],
     [k["name"] for r in doc["registry"] for k in r["subkeys"]]),
    ("registry values", [unquote(v) for v in re.findall(r'^ +value "(.*?)" = ', text, re.M)],
     [v["name"] for r in doc["registry"] for k in r["subkeys"] for v in k["values"]]),
    ("registry key with a tab", "Software\\Inspect\\Tab\tKey", doc["registry"][1]["subkeys"][0]["name"]),
    # The default wizard: the progress page, its controls by kind and id.
    ("page types", re.findall(r"^    #\d+ \S+ \(type (\d+)\)", text, re.M), [str(p["type"]) for p in doc["pages"]]),
    ("page controls", re.findall(r"^      control #\d+: .*?, kind (\w+), .*?, id (\d+),", text, re.M),
     [(c["kind"], str(c["id"])) for p in doc["pages"] for c in p["controls"]]),
    ("progress bars", [("progress", "10"), ("progress", "11")],
     [(c["kind"], str(c["id"])) for p in doc["pages"] for c in p["controls"] if c["kind"] == "progress"]),
]
bad = [(what, a, b) for what, a, b in rows if a != b]
for what, a, b in bad:
    print(f"{what}: text {a!r}, json {b!r}", file=sys.stderr)
assert len(doc["files"]) == 2, doc["files"]
targets = sorted(f["target"] for f in doc["files"])
assert targets == ["<InstallDir>\\a.txt", "<InstallDir>\\sub\\r\u00e9sum\u00e9.txt"], targets
sys.exit(1 if bad else 0)
P
# The tab reaches the document escaped, never as a raw control character.
grep -q 'Tab\\tKey' doc.json || fail "the tab is not escaped as \\t"
! LC_ALL=C grep -q -P '[\x00-\x08\x0b-\x1f]' doc.json || fail "a raw control character in the JSON document"

# A file without a package is refused in builder words.
! "$BUILDER" inspect --json p.toml > out.txt 2> err.txt || fail "inspect --json accepted a project file"
grep -q "not a setup made by zelvan-build" err.txt || fail "no builder message: $(cat err.txt)"
[ ! -s out.txt ] || fail "output after a refusal"
"$BUILDER" --help | grep -q "inspect --json" || fail "--help does not mention inspect --json"
echo "PASS inspect_json"
