#!/usr/bin/env bash
# The uninstaller starts on Windows XP: the same import, DLL and header
# checks as the setup runtime.
exec bash "$(dirname "$0")/xp_imports.sh" "$ZELVAN_BUILD/win/zelvan-uninstall.exe"
