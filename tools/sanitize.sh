#!/usr/bin/env bash
# Builds Korvanel with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then
# with ThreadSanitizer and runs the tests labelled "threads". A failed test or any sanitizer
# report, in a test or in a program a test starts, fails the script.
#   KORVANEL_SANITIZE_DIR   folder that gets build-asan and build-tsan (default: the source tree)
#   KORVANEL_SANITIZE_ONLY  asan or tsan to run one half only
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
base=${KORVANEL_SANITIZE_DIR:-$root}
only=${KORVANEL_SANITIZE_ONLY:-}
jobs=$(nproc)
suppressions="$root/tests/sanitizers"
bash "$root/tools/deps.sh"

export QT_QPA_PLATFORM=offscreen
# A sanitizer abort is reported by the sanitizer itself; QtTest's debugger backtrace adds nothing.
export QTEST_DISABLE_STACK_DUMP=1

# configure_and_build <name> <preset>: the whole project, benchmarks left out, with the preset's
# sanitizers (CMakePresets.json).
configure_and_build()
{
    local build="$base/build-$1" preset=$2
    mkdir -p "$build"
    if ! { cmake -S "$root" --preset "$preset" -B "$build" && cmake --build "$build" --parallel "$jobs"; } \
        >"$build/build.log" 2>&1; then
        tail -n 60 "$build/build.log" >&2
        echo "sanitize: the $1 build failed (log: $build/build.log)" >&2
        return 1
    fi
}

# run_tests <name> <label> [ctest arguments]: sanitizer reports go to files in <build>/reports,
# so that one from a child process whose exit status nobody checks is still seen.
run_tests()
{
    local build="$base/build-$1" label=$2 status=0
    shift 2
    (cd "$build" && ctest --output-on-failure --no-tests=error --parallel "$jobs" "$@") >"$build/ctest.log" 2>&1 ||
        status=$?
    local summary skipped reports
    summary=$(grep -E 'tests passed|No tests were found' "$build/ctest.log" | tail -n 1 || true)
    skipped=$(grep -c '(Skipped)$' "$build/ctest.log" || true)
    mapfile -t reports < <(find "$build/reports" -type f -size +0 | sort)
    if [[ $status -ne 0 || ${#reports[@]} -ne 0 ]]; then
        sed -n '/The following tests FAILED/,$p' "$build/ctest.log" >&2
        for report in "${reports[@]}"; do
            echo "---- $report" >&2
            head -n 80 "$report" >&2
        done
        echo "sanitize: $label: FAILED: ${summary:-no test summary} (log: $build/ctest.log)"
        return 1
    fi
    echo "sanitize: $label: $summary ($skipped skipped), no sanitizer report"
}

# reports_of <name>: an empty folder for this run's reports.
reports_of()
{
    rm -rf "$base/build-$1/reports"
    mkdir -p "$base/build-$1/reports"
    echo "$base/build-$1/reports"
}

failed=0
if [[ -z "$only" || "$only" == asan ]]; then
    if configure_and_build asan asan-ubsan; then
        reports=$(reports_of asan)
        ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan" \
        LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
            run_tests asan "ASan+UBSan, all tests" || failed=1
    else
        failed=1
    fi
fi
if [[ -z "$only" || "$only" == tsan ]]; then
    if configure_and_build tsan tsan; then
        reports=$(reports_of tsan)
        # Debian's Qt is not instrumented: its own accesses are left out, while every access our
        # code makes is still checked.
        TSAN_OPTIONS="ignore_noninstrumented_modules=1:halt_on_error=1:second_deadlock_stack=1:log_path=$reports/tsan" \
            run_tests tsan "TSan, tests labelled threads" -L threads || failed=1
    else
        failed=1
    fi
fi
exit $failed
