# make_versioned_dll OUT VERSION LANG [DESCRIPTION]
# Builds a tiny 32-bit DLL whose version resource says VERSION (a.b.c.d),
# with one translation: language LANG (four hex digits, e.g. 0409) and code
# page 1252, and FileDescription DESCRIPTION. The DLL's bytes also carry the
# version text, so two builds of different versions differ.
make_versioned_dll() {
  local out=$1 version=$2 lang=$3 desc=${4:-Zelvan test library}
  local dir; dir=$(mktemp -d "${TMPDIR:-/tmp}/vdll.XXXXXX")
  local commas=${version//./,}
  cat > "$dir/v.rc" <<RC
1 VERSIONINFO
FILEVERSION $commas
PRODUCTVERSION $commas
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "${lang}04E4"
    BEGIN
      VALUE "FileDescription", "$desc"
      VALUE "FileVersion", "$version"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x$lang, 1252
  END
END
RC
  printf 'const char* zelvan_test_version = "%s/%s";\nint __stdcall DllMain(void* h, unsigned r, void* p) { return 1; }\n' \
    "$version" "$lang" > "$dir/v.c"
  i686-w64-mingw32-windres "$dir/v.rc" -O coff -o "$dir/v.res" &&
    i686-w64-mingw32-gcc -shared -nostdlib -s -Wl,--entry,_DllMain@12 -o "$out" "$dir/v.c" "$dir/v.res"
  local rc=$?
  rm -rf "$dir"
  return $rc
}
