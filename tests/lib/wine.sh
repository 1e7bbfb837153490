# The Wine harness of the Windows-side tests. Source it; it offers:
#   wine_prefix_init              create the run's template prefix (once, ~15 s)
#   wine_fresh_prefix NAME        a private copy of it for one test (~1 s)
#   wine_run SECONDS EXE ARGS...  run with a time limit; sets WINE_RC
#   wine_reg_get KEY VALUE        print a registry value of the prefix
#   wine_reg_set KEY VALUE TYPE DATA
#   wine_pose VERSION             win98 | win2k | winxp | win2003 | win7 ...
#   wine_path UNIXPATH            print the Windows form of a path
#   xvfb_start                    start a private X display (sets DISPLAY)
#   screenshot FILE               PNG of the whole display
#   at_exit COMMAND               run COMMAND when the script exits (the
#                                 harness's own clean-ups use it too; a plain
#                                 `trap ... EXIT` would replace them)
# WINEDEBUG is off and mono/gecko are disabled so nothing downloads.

: "${ZELVAN_TEST_RUN:=${TMPDIR:-/tmp}/zelvan-test-$$}"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
export WINE="${WINE:-wine}"

# Clean-up actions, run in reverse order of registration at exit; the X
# display goes last, after every Wine process that may use it.
ZELVAN_EXIT_ACTIONS=()
ZELVAN_EXIT_DISPLAY=""
_zelvan_exit() {
  local i
  for (( i = ${#ZELVAN_EXIT_ACTIONS[@]} - 1; i >= 0; i-- )); do eval "${ZELVAN_EXIT_ACTIONS[$i]}" || true; done
  [ -z "$ZELVAN_EXIT_DISPLAY" ] || eval "$ZELVAN_EXIT_DISPLAY" || true
}
at_exit() {  # command
  ZELVAN_EXIT_ACTIONS+=("$1")
  trap _zelvan_exit EXIT
}

# The run's template prefix: created once, then copied for each test.
WINE_TEMPLATE="$ZELVAN_TEST_RUN/template"

wine_prefix_init() {
  mkdir -p "$ZELVAN_TEST_RUN"
  # Only one creator at a time when tests run in parallel.
  (
    flock 9
    if [ ! -f "$WINE_TEMPLATE/.zelvan-ready" ]; then
      rm -rf "$WINE_TEMPLATE"
      WINEPREFIX="$WINE_TEMPLATE" "$WINE" wineboot -i >/dev/null 2>&1 </dev/null || true
      WINEPREFIX="$WINE_TEMPLATE" wineserver -w
      touch "$WINE_TEMPLATE/.zelvan-ready"
    fi
  ) 9>"$ZELVAN_TEST_RUN/.template.lock"
}

# A private prefix for one test (fresh registry and drive_c), made in about a
# second: the system files are hard links into the template, the registry
# files real copies (wineserver rewrites them). Kills its wineserver at exit.
wine_fresh_prefix() {  # name
  wine_prefix_init
  export WINEPREFIX="$ZELVAN_TEST_RUN/prefixes/$1"
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  cp -al "$WINE_TEMPLATE" "$WINEPREFIX"
  local f
  for f in "$WINEPREFIX"/*.reg; do cp --remove-destination "$WINE_TEMPLATE/$(basename "$f")" "$f"; done
  rm -rf "$WINEPREFIX/drive_c/users"
  cp -a "$WINE_TEMPLATE/drive_c/users" "$WINEPREFIX/drive_c/users"
  wineserver -p  # stays up for the whole test: later starts are quick
  at_exit "WINEPREFIX='$WINEPREFIX' wineserver -k >/dev/null 2>&1; wine_kill_leftovers '$WINEPREFIX'"
}

# Ends every Wine program of prefix $1 that outlived its server (a console
# host started for a .cmd file has been seen to): such a program holds the
# test's output open, and ctest would wait for it for ever.
wine_kill_leftovers() {  # prefix
  local env pid exe
  for env in /proc/[0-9]*/environ; do
    pid=${env#/proc/}; pid=${pid%/environ}
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
    case "$exe" in */wine*) ;; *) continue ;; esac
    grep -qzx "WINEPREFIX=$1" "$env" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  done
  return 0
}

wine_run() {  # seconds exe args...
  local limit=$1; shift
  set +e
  timeout --kill-after=5 "$limit" "$WINE" "$@" </dev/null
  WINE_RC=$?
  set -e
  return 0
}

wine_reg_get() {  # key value
  # The name reaches awk through the environment: -v would read its
  # backslashes as escapes (C:\new.dll).
  "$WINE" reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' | WINE_REG_NAME="$2" awk '
    { t = 0; for (i = 1; i <= NF; i++) if ($i ~ /^REG_/) { t = i; break } }
    t { name = $1; for (i = 2; i < t; i++) name = name " " $i }
    t && name == ENVIRON["WINE_REG_NAME"] { out = ""; for (i = t + 1; i <= NF; i++) out = out (i > t + 1 ? " " : "") $i; print out; exit }'
}

wine_reg_set() {  # key value type data
  "$WINE" reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1 </dev/null
}

wine_pose() {  # version
  # The next process started reads the version from the running wineserver;
  # no wait here (the prefix's persistent wineserver would never end).
  "$WINE" reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1 </dev/null
}

wine_path() { "$WINE" winepath -w "$1" 2>/dev/null </dev/null | tr -d '\r'; }

# Xvfb picks a free display number itself (-displayfd) and writes it once it
# accepts connections, so tests starting displays in parallel never collide.
xvfb_start() {
  if [ -n "${ZELVAN_DISPLAY:-}" ]; then export DISPLAY=$ZELVAN_DISPLAY; return; fi
  mkdir -p "$ZELVAN_TEST_RUN"
  local numfile n=""
  numfile=$(mktemp "$ZELVAN_TEST_RUN/.xvfb.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  ZELVAN_EXIT_DISPLAY="kill $XVFB_PID 2>/dev/null"
  trap _zelvan_exit EXIT
  for _ in $(seq 100); do
    n=$(tr -dc 0-9 <"$numfile")
    [ -n "$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numfile"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
}

screenshot() { import -window root "$1" 2>/dev/null; }
