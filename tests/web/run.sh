#!/usr/bin/env bash
# Runs the browser tests: installs what is missing (Emscripten, Node.js, Chromium from Debian;
# playwright-core from npm, which downloads no browser), builds the web preset, then `node --test`.
# Extra arguments go to node --test (e.g. --test-name-pattern=offline).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/deps.sh

# Commands, not packages, decide: Node.js may come from elsewhere with npm inside it.
need=()
command -v emcc >/dev/null || need+=(emscripten)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
[ -x /usr/bin/chromium ] || need+=(chromium)
dd_ensure_packages cmake make nlohmann-json3-dev libglm-dev librsvg2-bin "${need[@]}"

export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if [ ! -d tests/web/node_modules/playwright-core ] || [ ! -d tests/web/node_modules/eslint ] ||
    [ ! -d tests/web/node_modules/prettier ]; then
    echo "Installing playwright-core, ESLint and Prettier for the browser tests"
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)" >/dev/null

# The JavaScript the C++ calls is linted and formatted as JavaScript.
tests/web/node_modules/.bin/eslint src/platform/web/*.js src/app/web/*.js
tests/web/node_modules/.bin/prettier --check --log-level warn src/platform/web/*.js src/app/web/*.js

cd tests/web
exec node --test "$@"
