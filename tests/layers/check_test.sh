#!/usr/bin/env bash
# The layer check on a small tree with one forbidden include of each kind and allowed ones beside them:
# it names exactly the forbidden ones, relative includes by where they point, and fails.
set -euo pipefail
check="$(dirname "${BASH_SOURCE[0]}")/check.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{engine,game/core,platform/web,platform/desktop,platform/headless,platform/android,app}
printf '#include "game/core/X.h"\n#include "platform/Log.h"\n#include "engine/Ui.h"\n' >"$tree/engine/A.cpp"
printf '#include "../../app/Runner.h"\n#include "engine/Engine.h"\n  #  include "platform/desktop/Sdl.h"\n' \
    >"$tree/game/core/B.h"
printf '#include "engine/Engine.h"\n#include "platform/Painter.h"\n' >"$tree/platform/web/C.cpp"
printf '#include "game/core/Player.h"\n' >"$tree/platform/headless/D.cpp"
printf '#include "platform/web/W.h"\n#include "platform/Color.h"\n' >"$tree/platform/E.h"
printf '#include "game/X.h"\n#include "platform/desktop/X.h"\n#include "engine/E.h"\n' >"$tree/app/F.cpp"
# A backend folder the check has never heard of is a backend all the same.
printf '#include "platform/Painter.h"\n#include "platform/android/Jni.h"\n' >"$tree/engine/G.cpp"
printf '#include "platform/android/Jni.h"\n' >"$tree/game/core/H.cpp"
printf '#include "platform/Painter.h"\n#include "platform/store/X.h"\n#include "engine/Engine.h"\n' \
    >"$tree/platform/android/Jni.cpp"

expected="engine/A.cpp:1: includes game/core/X.h (engine/ may not include game/)
engine/G.cpp:2: includes platform/android/Jni.h (engine/ may not include platform/android/)
game/core/B.h:1: includes app/Runner.h (game/ may not include app/)
game/core/B.h:3: includes platform/desktop/Sdl.h (game/ may not include platform/desktop/)
game/core/H.cpp:1: includes platform/android/Jni.h (game/ may not include platform/android/)
platform/E.h:1: includes platform/web/W.h (platform/ may not include platform/web/)
platform/android/Jni.cpp:3: includes engine/Engine.h (platform/android/ may not include engine/)
platform/headless/D.cpp:1: includes game/core/Player.h (platform/headless/ may not include game/)
platform/web/C.cpp:1: includes engine/Engine.h (platform/web/ may not include engine/)"
if actual="$(bash "$check" "$tree")"; then
    echo "the check passed a tree with forbidden includes" >&2
    exit 1
fi
if [[ "$actual" != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    exit 1
fi
echo "the check names every forbidden include and nothing else"
