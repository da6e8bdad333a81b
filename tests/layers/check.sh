#!/usr/bin/env bash
# Checks that no source file includes across a forbidden layer. Each file of SRC (default: the src/ beside
# this script) is checked against the rules of its folder; an include is named by its path under src/
# ("engine/Engine.h"), a relative one ("../game/X.h") by the path it points to. Prints one line per
# forbidden include and exits 1 when there is any.
#   engine/                 never includes game/, app/ or a backend
#   game/                   never includes app/ or a backend
#   platform/NAME/ (a backend, any folder under platform/) never includes engine/, game/ or app/
#   platform/ (the interfaces) never includes engine/, game/, app/ or a backend
#   app/                    may include everything
set -euo pipefail
src="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../../src}" && pwd)"

# The layer of a file (from its path under src/) and the include prefixes forbidden to it; "backends"
# stands for every folder under platform/.
layer() {
    case "$1" in
        engine/*) echo "engine/ game/ app/ backends" ;;
        game/*) echo "game/ app/ backends" ;;
        platform/*/*) echo "$(backend_of "$1") engine/ game/ app/" ;;
        platform/*) echo "platform/ engine/ game/ app/ backends" ;;
        *) echo "" ;;
    esac
}

# "platform/NAME/" for a path inside a backend folder, else nothing.
backend_of() {
    if [[ "$1" == platform/*/* ]]; then
        local rest="${1#platform/}"
        echo "platform/${rest%%/*}/"
    fi
}

status=0
while IFS= read -r -d '' file; do
    rel="${file#"$src"/}"
    read -r name rules <<<"$(layer "$rel")"
    [[ -n "${name:-}" ]] || continue
    dir="$(dirname "$rel")"
    while IFS=: read -r line target; do
        # A relative include is named by the path under src/ it points to.
        if [[ "$target" == ./* || "$target" == ../* ]]; then
            target="$(realpath -m --relative-to="$src" "$src/$dir/$target")"
        fi
        for prefix in $rules; do
            [[ "$prefix" == backends ]] && prefix="$(backend_of "$target")"
            if [[ -n "$prefix" && "$target" == "$prefix"* ]]; then
                echo "$rel:$line: includes $target ($name may not include $prefix)"
                status=1
            fi
        done
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [[ $status -eq 0 ]]; then echo "no include crosses a forbidden layer"; fi
exit $status
