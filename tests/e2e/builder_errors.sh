#!/usr/bin/env bash
# zelvan-build on bad input: each problem is one line "FILE:LINE:COL: problem"
# (or "FILE: problem" where no position applies) on standard error, exit
# code 1, and no output file: neither OUT.exe nor a temporary file beside it.
# An OUT.exe from an earlier build is left as it was.
source "$(dirname "$0")/../lib/e2e.sh"
cd "$SCRATCH"

# name | project text (printf format) | extra arguments | expected message
cases=(
  'unknown key|[product]\nname = "x"\ncolour = "red"\n||p.toml:3:1: unknown key '"'colour'"' in [product]'
  'unknown section|[prodcut]\nname = "x"\n||p.toml:1:2: unknown key '"'prodcut'"' in the project file'
  'wrong type|[product]\nname = 5\n||p.toml:2:8: '"'name'"' in [product] must be a string'
  'section of wrong type|product = "x"\n||p.toml:1:11: '"'product'"' in the project file must be a table'
  'syntax error|[product]\nname = "x\n||p.toml:2:10: Error while parsing string'
  'table defined twice|[product]\nname = "x"\n[product]\n||p.toml:3:1: Error while parsing table header'
  'missing name|[product]\nversion = "1"\n||p.toml: [product] name is required'
  'reserved block too long|[product]\nname = "x"\n[package]\nreserved = "%01001d"\n||p.toml:4:12: [package] reserved is longer than 1000 bytes'
  'missing runtime|[product]\nname = "x"\n|--runtime no-such-runtime.exe|no-such-runtime.exe: cannot read the setup runtime'
  'missing project||--project-missing|nothing.toml: File could not be opened for reading'
  'output folder missing|[product]\nname = "x"\n|-o no-such-dir/OUT.exe|no-such-dir/OUT.exe: cannot create: No such file or directory'
)

for c in "${cases[@]}"; do
  IFS='|' read -r name text extra want <<<"$c"
  rm -rf work; mkdir work; cd work
  project=p.toml
  # shellcheck disable=SC2059
  printf "$text" 0 > p.toml
  args=(-o OUT.exe)
  case "$extra" in
    --project-missing) project=nothing.toml ;;
    -o*) args=($extra) ;;
    ?*) args+=($extra) ;;
  esac
  set +e
  "$BUILDER" "$project" "${args[@]}" 2>err.txt >out.txt
  rc=$?
  set -e
  expect_eq "$rc" 1 "$name: exit code"
  lines=$(wc -l < err.txt)
  expect_eq "$lines" 1 "$name: one line of error"
  got=$(cat err.txt)
  case "$got" in
    "$want"*) echo "ok: $name: $got" ;;
    *) fail "$name: expected a message starting '$want', got '$got'" ;;
  esac
  leftovers=$(ls -A | grep -v -x -e p.toml -e err.txt -e out.txt || true)
  expect_eq "$leftovers" "" "$name: no file left behind"
  cd ..
done

# An existing OUT.exe survives a failed build untouched; a good build
# replaces it in one step and leaves no temporary file.
rm -rf work; mkdir work; cd work
echo "earlier build" > OUT.exe
printf '[product]\nname = 5\n' > p.toml
set +e; "$BUILDER" p.toml -o OUT.exe 2>/dev/null; rc=$?; set -e
expect_eq "$rc" 1 "failed rebuild: exit code"
expect_eq "$(cat OUT.exe)" "earlier build" "failed rebuild keeps the earlier OUT.exe"
printf '[product]\nname = "x"\n' > p.toml
"$BUILDER" p.toml -o OUT.exe
"$BUILDER" inspect OUT.exe >/dev/null || fail "rebuilt OUT.exe has no package"
[ -x OUT.exe ] || fail "OUT.exe is not executable"
expect_eq "$(ls -A | sort | tr '\n' ' ')" "OUT.exe p.toml " "good rebuild leaves only OUT.exe"
