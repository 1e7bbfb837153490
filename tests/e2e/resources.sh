#!/usr/bin/env bash
# The resources of a package unpacked at start-up, with the recording
# plug-in: every kind lands in the temporary folder with the bytes it was
# built from (the plug-in copies the temporary files in EntryPoint0, while
# they exist), the plug-in's AdvancedEntry and EntryPoint0 run with the
# service table, clean-up deletes every extracted file (wizard mode: the
# wizard left on its first page). Silently only the
# libraries, the plug-in and the uninstaller are unpacked. An EntryPoint0
# that answers 0 ends the setup with the failure exit code, one that faults
# goes on; a plug-in that does not load, or an incomplete music library,
# ends initialisation with its error code.
source "$(dirname "$0")/../lib/e2e.sh"
xvfb_start
wine_fresh_prefix "$TEST_NAME"
PLUGINS="$ZELVAN_BUILD/win/plugins"
F="$SCRATCH/fixtures"
mkdir -p "$F"

# Fixtures: distinct bytes for every kind.
python3 - "$F" <<'P'
import os, sys, random
d = sys.argv[1]
r = random.Random(7)
def put(name, head, n):
    open(os.path.join(d, name), 'wb').write(head + bytes(r.randrange(256) for _ in range(n)))
# Bitmaps in the plain form the builder stores byte for byte: "BM", a
# 40-byte header, the colour table, the rows (builder/project/bitmap_rewrite.h).
def bitmap(name, width, height, bits, colours):
    stride = (width * bits + 31) // 32 * 4
    offset = 54 + 4 * colours
    head = b'BM' + (offset + stride * height).to_bytes(4, 'little') + bytes(4) + offset.to_bytes(4, 'little')
    info = b''.join(v.to_bytes(n, 'little') for v, n in ((40, 4), (width, 4), (height, 4), (1, 2), (bits, 2),
                    (0, 4), (stride * height, 4), (0, 4), (0, 4), (colours, 4), (0, 4)))
    table = b''.join(bytes((r.randrange(256), r.randrange(256), r.randrange(256), 0)) for _ in range(colours))
    open(os.path.join(d, name), 'wb').write(head + info + table + bytes(r.randrange(256) for _ in range(stride * height)))
bitmap('a.bmp', 17, 13, 24, 0)
bitmap('b.bmp', 9, 5, 8, 16)
put('back.jpg', b'\xff\xd8\xff\xe0', 700)
put('theme.mp3', b'ID3', 1500)
put('setup.ttf', b'\x00\x01\x00\x00', 2000)
# A page template of one static text, bytes from the format of
# format/dialog_template.h (the builder refuses a damaged one).
def u32(v): return (v & 0xFFFFFFFF).to_bytes(4, 'big')
def text(t): return u32(len(t)) + t
page = b'RTT' + u32(5) + u32(0) + b''.join(u32(v) for v in (0x90C80000, 0, 0, 2, 0, 0, 0, 500, 360))
page += (8).to_bytes(2, 'big') + (0).to_bytes(2, 'big') + text(b'Tahoma') + text(b'Welcome') + u32(1)
page += b''.join(u32(v) for v in (0x50000000, 0, 1, 0, 1001, 20, 20, 460, 40, 0x1000000, 0x4000000, 0))
page += text(b'Welcome') + u32(0xFFFFFFFE)
open(os.path.join(d, 'welcome.bin'), 'wb').write(page)
put('uninstall.exe', b'MZ', 4000)
P
cp "$PLUGINS"/plugin_record.dll "$PLUGINS"/test_imagelib.dll "$PLUGINS"/test_musiclib.dll \
   "$PLUGINS"/plugin_stop.dll "$PLUGINS"/plugin_fault.dll "$PLUGINS"/test_musiclib_incomplete.dll "$F/"
RECORD_REAL=$(printf 'Z:%s' "$SCRATCH/record.log" | tr / '\\')   # Z:\...\record.log
RECORD_TOML=${RECORD_REAL//\\/\\\\}                           # backslashes doubled for TOML

project() {  # plugin music_library extra...
  cat <<T
[product]
name = "Resources E2E"
window_title = "Resources E2E"
plugin_text = "$RECORD_TOML"
[resources]
plugin = "fixtures/$1"
music_library = "fixtures/$2"
image_library = "fixtures/test_imagelib.dll"
uninstaller = "fixtures/uninstall.exe"
music = "fixtures/theme.mp3"
background = "fixtures/back.jpg"
fonts = ["fixtures/setup.ttf"]
slideshow = ["<SetupDir>\\\\slide1.bmp"]
substitutions = [[1, 2]]
[[resources.bitmap]]
id = 1
file = "fixtures/a.bmp"
[[resources.bitmap]]
id = 2
file = "fixtures/b.bmp"
[[wizard.page]]
type = "progress"
[[wizard.page]]
type = "uninstaller"
template = "fixtures/welcome.bin"
T
}

# Finds a copied file with this extension and these bytes: "extension file".
has_copy() {
  local ext=$1 want=$2 f
  for f in "$SCRATCH/record.log.files"/*; do
    [ -f "$f" ] || continue
    case "${f,,}" in *."${ext,,}") cmp -s "$f" "$want" && return 0 ;; esac
  done
  return 1
}
leftovers() { find "$WINEPREFIX/drive_c" -iname 'qzt*' 2>/dev/null | wc -l; }
fresh_record() { rm -rf "$SCRATCH/record.log" "$SCRATCH/record.log.files"; }

project plugin_record.dll test_musiclib.dll > "$SCRATCH/full.toml"
"$BUILDER" "$SCRATCH/full.toml" -o "$SCRATCH/full.exe"
"$BUILDER" inspect "$SCRATCH/full.exe" > "$SCRATCH/full.txt"
grep -q '^  plug-in DLL: compressed item' "$SCRATCH/full.txt" || fail "inspect shows the plug-in DLL"
grep -q '^  background picture: JPEG (raw)' "$SCRATCH/full.txt" || fail "inspect shows the JPEG picture"
grep -q '^    #2 uninstaller (type 14), .* template 139 bytes$' "$SCRATCH/full.txt" || fail "inspect shows the template file's page"
grep -q '^      control #1: .*kind static, subtype text, id 1001, .*text "Welcome", image none' "$SCRATCH/full.txt" \
  || fail "inspect decodes the template file's control"

# --- wizard mode: everything is unpacked --------------------------------
# The wizard waits on its page; the main window is closed and the exit
# question answered Yes (the recording plug-in's OnMessage takes every
# page command): the setup ends cancelled, through the clean-up.
fresh_record
"$WINE" "$SCRATCH/full.exe" </dev/null & setup_pid=$!
"$WINE" "$ZELVAN_BUILD/win/tools/wintree.exe" wait --class ZIDialogTemplate --timeout 30000 </dev/null >/dev/null ||
  fail "wizard mode: no page appeared"
"$WINE" "$ZELVAN_BUILD/win/tools/wintree.exe" close --class ZelvanInstaller </dev/null || fail "wizard mode: no main window"
"$WINE" "$ZELVAN_BUILD/win/tools/box_answer.exe" "Resources E2E Setup" 30 6 </dev/null >/dev/null ||
  fail "wizard mode: no exit question"
set +e; wait $setup_pid; WINE_RC=$?; set -e
expect_eq "$WINE_RC" 0 "wizard mode with every resource: left on its page (cancelled)"
[ -f "$SCRATCH/record.log" ] || fail "the plug-in wrote no record"
for line in "AdvancedEntry services=" "slot6 PluginText=$RECORD_REAL" "slot8 Silent=0" "slot0 1" "slot12 1" \
            "slot10 <PluginText2>=set by the plug-in" "EntryPoint0 window="; do
  grep -qF "$line" "$SCRATCH/record.log" || fail "record lacks '$line'"
done
echo "ok: AdvancedEntry used the services, EntryPoint0 ran"
python3 - "$F/back.jpg" "$SCRATCH/converted.bmp" <<'P'
import sys
open(sys.argv[2], 'wb').write(b'BM' + open(sys.argv[1], 'rb').read())
P
for pair in "bmp a.bmp" "bmp b.bmp" "mp3 theme.mp3" "ttf setup.ttf" "exe uninstall.exe" \
            "dll plugin_record.dll" "dll test_imagelib.dll" "dll test_musiclib.dll"; do
  set -- $pair
  has_copy "$1" "$F/$2" || fail "no extracted .$1 with the bytes of $2"
done
has_copy bmp "$SCRATCH/converted.bmp" || fail "the background JPEG was not converted by the image library"
[ -z "$(ls "$SCRATCH/record.log.files" | grep -i '\.jpg$')" ] || fail "the intermediate .jpg was not deleted"
echo "ok: bitmaps, music, font, uninstaller, plug-in, both libraries and the converted picture extracted byte for byte"
expect_eq "$(leftovers)" 0 "clean-up deleted every extracted file"

# --- silent: only the libraries, the plug-in and the uninstaller --------
fresh_record
wine_run 60 "$SCRATCH/full.exe" /SILENT
expect_eq "$WINE_RC" 1 "silent with every resource: success"
grep -q "slot8 Silent=1" "$SCRATCH/record.log" || fail "slot 8 is 1 when silent"
has_copy exe "$F/uninstall.exe" || fail "silent: the uninstaller is unpacked"
has_copy dll "$F/test_musiclib.dll" || fail "silent: the music library is unpacked"
for ext in bmp mp3 ttf fot; do
  [ -z "$(ls "$SCRATCH/record.log.files" | grep -i "\.$ext\$")" ] || fail "silent: a .$ext was unpacked"
done
echo "ok: silent unpacks no bitmaps, music, fonts or picture"
expect_eq "$(leftovers)" 0 "silent clean-up deleted every extracted file"

# --- EntryPoint0 answering 0 ends the setup; a fault goes on -------------
project plugin_stop.dll test_musiclib.dll > "$SCRATCH/stop.toml"
"$BUILDER" "$SCRATCH/stop.toml" -o "$SCRATCH/stop.exe"
fresh_record
wine_run 60 "$SCRATCH/stop.exe" /SILENT
expect_eq "$WINE_RC" 0 "EntryPoint0 answering 0: failure exit code"
grep -q "EntryPoint0 window=" "$SCRATCH/record.log" || fail "the stopping EntryPoint0 was called"
expect_eq "$(leftovers)" 0 "the exit path deleted every extracted file"
wine_run 60 "$SCRATCH/stop.exe" /SILENT /REVERT
expect_eq "$WINE_RC" 1 "EntryPoint0 answering 0 with /REVERT"

project plugin_fault.dll test_musiclib.dll > "$SCRATCH/fault.toml"
"$BUILDER" "$SCRATCH/fault.toml" -o "$SCRATCH/fault.exe"
fresh_record
wine_run 60 "$SCRATCH/fault.exe" /SILENT
expect_eq "$WINE_RC" 1 "AdvancedEntry and EntryPoint0 faulting: the setup goes on"
grep -q "EntryPoint0 window=" "$SCRATCH/record.log" || fail "the faulting EntryPoint0 was called"

# --- initialisation errors (silent: no box, failure exit code) -----------
cp "$F/welcome.bin" "$F/not-a-dll.dll"
project not-a-dll.dll test_musiclib.dll > "$SCRATCH/bad-plugin.toml"
"$BUILDER" "$SCRATCH/bad-plugin.toml" -o "$SCRATCH/bad-plugin.exe"
project plugin_record.dll test_musiclib_incomplete.dll > "$SCRATCH/bad-music.toml"
"$BUILDER" "$SCRATCH/bad-music.toml" -o "$SCRATCH/bad-music.exe"
for exe in bad-plugin bad-music; do
  fresh_record
  wine_run 60 "$SCRATCH/$exe.exe" /SILENT
  expect_eq "$WINE_RC" 0 "$exe: initialisation fails"
  [ ! -f "$SCRATCH/record.log" ] || fail "$exe: the plug-in was called after a failed initialisation"
done
expect_eq "$(leftovers)" 0 "failed initialisations leave no extracted files"

# Not silent: the initialisation message names the code (-8 the plug-in
# does not load, -2 the music library lacks an entry point).
PROBE="$ZELVAN_BUILD/win/tools/message_box_probe.exe"
for pair in "bad-plugin -8" "bad-music -2"; do
  set -- $pair
  set +e
  timeout 60 "$WINE" "$SCRATCH/$1.exe" </dev/null & setup_pid=$!
  text=$(timeout 60 "$WINE" "$PROBE" "Resources E2E" 30 </dev/null | tr -d '\r')
  wait $setup_pid; rc=$?
  set -e
  expect_eq "$text" "Initialization failed. Aborting. Error code: $2" "$1: the initialisation message"
  expect_eq "$rc" 0 "$1: failure exit code after the message"
done

# A compressed item whose gzip header is damaged fails its step with the
# step's code; the offsets come from `inspect`. So does a damaged language
# set. A failure after the language step is titled with the wizard title,
# the language set's message 8 ("%s Setup") with the product name.
cat > "$SCRATCH/items.toml" <<T
[product]
name = "Resources E2E"
window_title = "Resources E2E"
[resources]
plugin = "fixtures/plugin_record.dll"
music_library = "fixtures/test_musiclib.dll"
uninstaller = "fixtures/uninstall.exe"
background = "fixtures/a.bmp"
fonts = ["fixtures/setup.ttf"]
[[resources.bitmap]]
id = 1
file = "fixtures/b.bmp"
T
"$BUILDER" "$SCRATCH/items.toml" -o "$SCRATCH/items.exe"
"$BUILDER" inspect "$SCRATCH/items.exe" > "$SCRATCH/items.txt"
item_offset() {  # the line's prefix as inspect prints it
  if [ "$1" = "language offset" ]; then  # the middle of the first (sealed) set
    awk '$1 == "language" && $2 == "offset" {print $3 + 40}' "$SCRATCH/items.txt"
    return
  fi
  grep -F -A1 "$1" "$SCRATCH/items.txt" | grep -o 'bytes at [0-9]*' | head -1 | awk '{print $3}'
}
corrupt() {  # offset output
  python3 - "$SCRATCH/items.exe" "$2" "$1" <<'P'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[int(sys.argv[3])] ^= 0xFF
open(sys.argv[2], 'wb').write(data)
P
}
while IFS='|' read -r what code title; do
  offset=$(item_offset "$what")
  [ -n "$offset" ] || fail "inspect shows no offset for '$what'"
  corrupt "$offset" "$SCRATCH/damaged.exe"
  set +e
  timeout 60 "$WINE" "$SCRATCH/damaged.exe" </dev/null & setup_pid=$!
  text=$(timeout 60 "$WINE" "$PROBE" "$title" 30 </dev/null | tr -d '\r')
  wait $setup_pid; rc=$?
  set -e
  expect_eq "$text" "Initialization failed. Aborting. Error code: $code" "damaged $what (box '$title')"
  expect_eq "$rc" 0 "damaged $what: failure exit code"
done <<'L'
bitmaps: 1|-42|Resources E2E
setup fonts: 1|-45|Resources E2E
music library:|-1|Resources E2E
plug-in DLL:|-7|Resources E2E
background picture: compressed bitmap|-47|Resources E2E
language offset|-16|Resources E2E
uninstaller:|-15|Resources E2E Setup
L
expect_eq "$(leftovers)" 0 "damaged items leave no extracted files"
