#!/usr/bin/env bash
# Checks that every C++ file of the project is formatted with the project's .clang-format: prints the
# files that differ (run clang-format -i on them) and exits 1 when there is any.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format not found: install the Debian package clang-format" >&2; exit 2; }
status=0
while IFS= read -r file; do
    if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
        echo "$file: not formatted (clang-format -i $file)"
        status=1
    fi
done < <(git ls-files -- '*.cpp' '*.h' '*.c' 2>/dev/null || find src tests bench tools fuzz -name '*.cpp' -o -name '*.h' -o -name '*.c')
exit "$status"
