#!/usr/bin/env bash
# The reliability gates CI runs after the normal tests: the source format, the sanitizer builds,
# then fuzzing.
# Each gate runs even when an earlier one failed; a summary line per gate ends the output.
# Build folders and times: see the variables that tools/sanitize.sh and tools/fuzz.sh read.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

started=$SECONDS
failed=()
for gate in format sanitize fuzz; do
    echo "== $gate"
    args=()
    [[ $gate == format ]] && args=(--check)
    bash "$root/tools/$gate.sh" "${args[@]}" 2>&1 | tee -a "$log" || failed+=("$gate")
done
elapsed=$((SECONDS - started))

echo "== gates summary"
grep -E '^(format|sanitize|fuzz): ' "$log" || true
if [[ ${#failed[@]} -ne 0 ]]; then
    echo "gates: FAILED (${failed[*]}) after $((elapsed / 60)) min $((elapsed % 60)) s"
    exit 1
fi
echo "gates: passed in $((elapsed / 60)) min $((elapsed % 60)) s"
