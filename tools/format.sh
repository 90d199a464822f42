#!/usr/bin/env bash
# Formats every C++ source of the project with .clang-format, or with --check lists the files
# that differ from it and fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash tools/deps.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--check" ]]; then
    unformatted=()
    for file in "${files[@]}"; do
        clang-format --style=file "$file" | cmp -s - "$file" || unformatted+=("$file")
    done
    if [[ ${#unformatted[@]} -ne 0 ]]; then
        printf 'format: differs from .clang-format: %s\n' "${unformatted[@]}"
        echo "format: FAILED (run bash tools/format.sh)"
        exit 1
    fi
    echo "format: ${#files[@]} files follow .clang-format"
else
    clang-format -i --style=file "${files[@]}"
fi
