#!/usr/bin/env bash
# Checks that every C++ file of the project is formatted with the project's .clang-format: prints the
# files that differ (run clang-format -i on them) and exits 1 when there is any. Checks a batch of files
# per core at once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format not found: install the Debian package clang-format" >&2; exit 2; }
unformatted=$(
    { git ls-files -- '*.cpp' '*.h' '*.c' 2>/dev/null || find src tests bench tools fuzz -name '*.cpp' -o -name '*.h' -o -name '*.c'; } |
        xargs -d '\n' -r -n 8 -P "$(nproc)" sh -c '
            for file; do
                clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || echo "$file: not formatted (clang-format -i $file)"
            done' sh | sort
)
[ -z "$unformatted" ] && exit 0
echo "$unformatted"
exit 1
