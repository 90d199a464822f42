#!/usr/bin/env bash
# Runs every benchmark once at its smallest size, so that they keep building and running: each
# must end well and print its figures. The figures themselves are not judged here.
# Usage: tools/bench-smoke.sh [build folder]   (default: build/ in the repository)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
export QT_QPA_PLATFORM=offscreen

# program | its smallest run | a line that only its figures print
benches=(
    "bench_Create|--repeats 1 --startup-runs 1 --counts 9999 --escape-count 20000000|^startup: first paint after"
    "bench_NameEngine|--benchmark_min_time=0.001|^BM_GenerateNames/standard "
    "bench_NameListAccessible|--benchmark_min_time=0.001|^BM_CharacterCount "
    "bench_Hear|--names 2|^hear: key to sound: "
    "style_quality||^english: "
    "name_judge||^english: "
    "letter_model_nats||^test: "
    "name_faults|--names 50|^top name: "
)

output=$(mktemp)
trap 'rm -f "$output"' EXIT
started=$SECONDS
failed=()
for bench in "${benches[@]}"; do
    IFS='|' read -r name args figures <<<"$bench"
    program=$build/bench/$name
    echo "== $name $args"
    if [[ ! -x $program ]]; then
        echo "bench-smoke: $name: not built in $build"
        failed+=("$name")
        continue
    fi
    status=0
    # shellcheck disable=SC2086 # the arguments are words
    timeout 300 "$program" $args >"$output" 2>&1 || status=$?
    cat "$output"
    if [[ $status -eq 124 ]]; then
        echo "bench-smoke: $name: did not finish within 300 s"
        failed+=("$name")
    elif [[ $status -ne 0 ]]; then
        echo "bench-smoke: $name: exited with status $status"
        failed+=("$name")
    elif ! grep -qE "$figures" "$output"; then
        echo "bench-smoke: $name: printed no figures (no line matching '$figures')"
        failed+=("$name")
    elif grep -q 'ERROR OCCURRED' "$output"; then
        echo "bench-smoke: $name: a benchmark reported an error"
        failed+=("$name")
    fi
done
elapsed=$((SECONDS - started))

if [[ ${#failed[@]} -ne 0 ]]; then
    echo "bench-smoke: FAILED (${failed[*]}) after $elapsed s"
    exit 1
fi
echo "bench-smoke: ${#benches[@]} benchmarks ran at their smallest size in $elapsed s"
