#!/usr/bin/env bash
# The documentation against the builder (tests/lib/doc_check.py):
# - every key of the builder's key tables has its row, with a matching type,
#   in docs/project-file.md, every documented key is one the builder accepts,
#   every placeholder the builder knows is listed, and the files the page
#   names exist;
# - every complete example of docs/*.md (a ```toml block with a [product]
#   line) builds with zelvan-build from a copy of examples/doc-files/, and
#   every other ```toml block is valid TOML; an example introduced as
#   examples/NAME/project.toml is that file.
# A failure names the document and the line.
source "$(dirname "$0")/../lib/e2e.sh"
[ -x "$BUILDER" ] || fail "no builder at $BUILDER"
[ -f "$RUNTIME" ] || fail "no runtime at $RUNTIME"
export ZELVAN_RUNTIME="$RUNTIME"

rc=0
python3 "$ZELVAN_ROOT/tests/lib/doc_check.py" keys "$ZELVAN_ROOT" || rc=1
python3 "$ZELVAN_ROOT/tests/lib/doc_check.py" examples "$ZELVAN_ROOT" "$BUILDER" "$SCRATCH" || rc=1
[ "$rc" = 0 ] || fail "the documentation does not match the builder (see above)"
echo "ok: the documented keys and examples match the builder"
