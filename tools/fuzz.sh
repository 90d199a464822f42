#!/usr/bin/env bash
# Builds the engine's libFuzzer targets with clang++ and runs each for a bounded time from a copy
# of its seed corpus (the committed corpus never grows). A crash fails the script and leaves its
# input under <build folder>/artifacts/.
#   KORVANEL_FUZZ_DIR      build folder (default: build-fuzz at the top of the source tree)
#   KORVANEL_FUZZ_SECONDS  time per target (default 60)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${KORVANEL_FUZZ_DIR:-$root/build-fuzz}
seconds=${KORVANEL_FUZZ_SECONDS:-60}
targets=(fuzz_ArrangeFromModel fuzz_ClassifyLetter fuzz_GenerateNames fuzz_NameStyle)
bash "$root/tools/deps.sh"

build="$out/build"
mkdir -p "$out/artifacts"
if ! { cmake -S "$root" --preset fuzz -B "$build" &&
       cmake --build "$build" --parallel "$(nproc)"; } >"$out/build.log" 2>&1; then
    cat "$out/build.log" >&2
    echo "fuzz: the targets did not build" >&2
    exit 1
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for target in "${targets[@]}"; do
    corpus="$out/corpus/$target"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp -R "$root/fuzz/corpus/$target/." "$corpus/"
    log="$out/$target.log"
    status=0
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$out/artifacts/$target-" "$corpus" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [[ $status -ne 0 ]]; then
        failed+=("$target")
        echo "fuzz: $target FAILED after ${runs:-?} executions (exit $status)"
        grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error|${target#fuzz_}:)" "$log" | head -n 5 || true
        while read -r input; do
            echo "fuzz:   input kept: $input (replay: $build/fuzz/$target $input)"
        done < <(sed -n 's/.*Test unit written to //p' "$log")
        echo "fuzz:   log: $log"
    else
        echo "fuzz: $target ${runs:-?} executions in ${seconds} s, no crash"
    fi
done

if [[ ${#failed[@]} -ne 0 ]]; then
    echo "fuzz: FAILED: ${failed[*]}" >&2
    exit 1
fi
