#!/usr/bin/env bash
# The replace decision over real files: DLLs with version resources built
# here at several versions and in two languages, pre-placed as the existing
# targets, and one package whose entries try to replace each of them under
# its own overwrite mode, versioned or not. The setup is silent, so every
# question it asks is answered Yes: keep the existing file. Versioned files
# that are replaced are first backed up to <InstallDir>\Backup\.
source "$(dirname "$0")/../lib/e2e.sh"
source "$(dirname "$0")/../lib/versioned_dll.sh"
wine_fresh_prefix "$TEST_NAME"
DRIVE_C="$WINEPREFIX/drive_c"
dest="$DRIVE_C/Replace Test"
mkdir -p "$SCRATCH/src" "$SCRATCH/old" "$dest/r"

T1='2001-01-01 00:00:00 UTC'; T2='2002-01-01 00:00:00 UTC'; T3='2003-01-01 00:00:00 UTC'

# name | existing: version/lang or "text" | existing time | entry: version/lang or "text" | entry time
#      | attributes | overwrite | expected: new or old
cases='
v4_entry_newer     1.5.0.0/0409 T1 2.0.0.0/0409 T2 versioned 4 new
v4_entry_older     2.0.0.0/0409 T1 1.5.0.0/0409 T2 versioned 4 old
v4_same_version    2.0.0.0/0409 T1 2.0.0.0/0409 T2 versioned 4 old
v4_no_version      text         T1 1.5.0.0/0409 T2 versioned 4 new
v4_revision        1.5.0.3/0409 T1 1.5.0.12/0409 T2 versioned 4 new
v0_default_keeps   1.5.0.0/0409 T1 2.0.0.0/0409 T2 versioned 0 old
v1_asks_keeps      1.5.0.0/0409 T1 2.0.0.0/0409 T2 versioned 1 old
v2_keeps           1.5.0.0/0409 T1 2.0.0.0/0409 T2 versioned 2 old
v3_replaces_newer  2.0.0.0/0409 T1 1.5.0.0/0409 T2 versioned 3 new
v5_existing_older  2.0.0.0/0409 T1 1.5.0.0/0409 T2 versioned 5 new
v5_existing_newer  1.5.0.0/0409 T3 2.0.0.0/0409 T2 versioned 5 old
v6_existing_higher 2.0.0.0/0409 T1 1.5.0.0/0409 T2 versioned 6 old
v6_entry_higher    1.5.0.0/0409 T1 2.0.0.0/0409 T2 versioned 6 new
vl4_asks_keeps     1.5.0.0/0407 T1 2.0.0.0/0409 T2 versioned 4 old
vl4_entry_older    2.0.0.0/0407 T1 1.5.0.0/0409 T2 versioned 4 old
vl5_existing_older 2.0.0.0/0407 T1 1.5.0.0/0409 T2 versioned 5 new
vl5_same_time      1.5.0.0/0407 T2 2.0.0.0/0409 T2 versioned 5 old
vl3_replaces       2.0.0.0/0407 T1 1.5.0.0/0409 T2 versioned 3 new
u0_replaces        2.0.0.0/0409 T3 1.5.0.0/0409 T2 plain     0 new
u1_asks_keeps      text         T1 text         T2 plain     1 old
u2_keeps           text         T1 text         T2 plain     2 old
u3_replaces        text         T3 text         T2 plain     3 new
u4_ignores_version 2.0.0.0/0409 T3 1.5.0.0/0409 T2 plain     4 new
u5_existing_older  text         T1 text         T2 plain     5 new
u5_same_time       text         T2 text         T2 plain     5 old
u5_existing_newer  text         T3 text         T2 plain     5 old
u6_existing_older  text         T1 text         T2 plain     6 new
u6_asks_keeps      text         T3 text         T2 plain     6 old
'

make_file() {  # path spec old|new (each distinct DLL is built once)
  case $2 in
    text) printf 'plain file %s %s\n' "$3" "$1" > "$1" ;;
    *)
      local cached="$SCRATCH/dll-cache/${2//\//-}-$3.dll"
      mkdir -p "$SCRATCH/dll-cache"
      [ -e "$cached" ] || make_versioned_dll "$cached" "${2%/*}" "${2#*/}" "Replace test $3"
      cp "$cached" "$1" ;;
  esac
}

{
  printf '[product]\nname = "Replace Test"\ninstall_dir = "C:\\\\Replace Test"\n'
  printf '[options]\nbackup_replaced_files = true\n'
  printf '[setup]\nsilent = true\ndefault_overwrite_mode = 2\n'
} > "$SCRATCH/p.toml"
while read -r name old oldtime new newtime attrs mode want; do
  [ -n "$name" ] || continue
  make_file "$SCRATCH/old/$name.dll" "$old" old
  make_file "$SCRATCH/src/$name.dll" "$new" new
  touch -d "${!newtime}" "$SCRATCH/src/$name.dll"
  cp "$SCRATCH/old/$name.dll" "$dest/r/$name.dll"
  touch -d "${!oldtime}" "$dest/r/$name.dll"
  attr_list='[]'; [ "$attrs" = versioned ] && attr_list='["versioned"]'
  printf '[[files]]\nsource = "src/%s.dll"\ntarget = "<InstallDir>\\\\r\\\\%s.dll"\nattributes = %s\noverwrite = %s\n' \
    "$name" "$name" "$attr_list" "$mode" >> "$SCRATCH/p.toml"
done <<< "$cases"
# A read-only existing file is replaced like any other (mode 0, unversioned),
# and one that is kept keeps its read-only attribute (mode 2).
for name in ro_replaced ro_kept; do
  make_file "$SCRATCH/old/$name.dll" text old; make_file "$SCRATCH/src/$name.dll" text new
  cp "$SCRATCH/old/$name.dll" "$dest/r/$name.dll"
done
printf '[[files]]\nsource = "src/ro_replaced.dll"\ntarget = "<InstallDir>\\\\r\\\\ro_replaced.dll"\n' >> "$SCRATCH/p.toml"
printf '[[files]]\nsource = "src/ro_kept.dll"\ntarget = "<InstallDir>\\\\r\\\\ro_kept.dll"\noverwrite = 2\n' >> "$SCRATCH/p.toml"
"$BUILDER" "$SCRATCH/p.toml" -o "$SCRATCH/setup.exe" >/dev/null
wine_run 30 attrib +r 'C:\Replace Test\r\ro_replaced.dll'
wine_run 30 attrib +r 'C:\Replace Test\r\ro_kept.dll'

wine_run 120 "$SCRATCH/setup.exe"
expect_eq "$WINE_RC" 1 "silent setup succeeds"

failures=0
while read -r name old oldtime new newtime attrs mode want; do
  [ -n "$name" ] || continue
  got=other
  cmp -s "$dest/r/$name.dll" "$SCRATCH/src/$name.dll" && got=new
  cmp -s "$dest/r/$name.dll" "$SCRATCH/old/$name.dll" && got=old
  backup=none
  [ -e "$dest/Backup/$name.dll" ] && { cmp -s "$dest/Backup/$name.dll" "$SCRATCH/old/$name.dll" && backup=old || backup=other; }
  want_backup=none
  [ "$want" = new ] && [ "$attrs" = versioned ] && want_backup=old
  if [ "$got" != "$want" ] || [ "$backup" != "$want_backup" ]; then
    echo "FAIL: $name: installed $got (want $want), backup $backup (want $want_backup)" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name: $got, backup $backup"
  fi
done <<< "$cases"
[ "$failures" = 0 ] || fail "$failures replace cases wrong"

cmp -s "$dest/r/ro_replaced.dll" "$SCRATCH/src/ro_replaced.dll" || fail "read-only existing file not replaced"
cmp -s "$dest/r/ro_kept.dll" "$SCRATCH/old/ro_kept.dll" || fail "read-only existing file (mode 2) not kept"
ro() { "$WINE" attrib "C:\\Replace Test\\r\\$1" </dev/null | tr -d '\r' | cut -c1-12; }
case "$(ro ro_kept.dll)" in *R*) echo "ok: a kept file keeps its read-only attribute" ;; *) fail "kept file lost read-only: $(ro ro_kept.dll)" ;; esac
case "$(ro ro_replaced.dll)" in *R*) fail "replaced file still read-only: $(ro ro_replaced.dll)" ;; *) echo "ok: the replaced file has the entry's attributes" ;; esac
exit 0
