# Common start of an end-to-end test: strict mode, the Wine harness, paths to
# the builder and runtime, a scratch folder, and small assertions.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
: "${ZELVAN_ROOT:?}" "${ZELVAN_BUILD:?}"
BUILDER="$ZELVAN_BUILD/host/zelvan-build"
RUNTIME="$ZELVAN_BUILD/win/zelvan-setup.exe"
TEST_NAME=$(basename "$0" .sh)
SCRATCH="$ZELVAN_TEST_RUN/scratch/$TEST_NAME"
rm -rf "$SCRATCH"; mkdir -p "$SCRATCH"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() {  # actual expected what
  [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"
  echo "ok: $3"
}
