#!/usr/bin/env bash
# The browser test: the browser build in Debian's headless Chromium, driven by
# the npm package playwright-core (no browser download). Skipped, with a line
# saying why, when Chromium or playwright-core cannot be installed here. Needs
# the desktop build in build/ (for the replay comparison, and its score server
# for the online score table), as test.sh makes it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

skip() {
  echo "web test skipped: $*"
  exit 0
}

if ! command -v chromium >/dev/null 2>&1; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || skip "chromium is not installed and there is no sudo to install it"
    as_root=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! { "${as_root[@]}" apt-get update -q && "${as_root[@]}" apt-get install -y -q chromium; } >/dev/null 2>&1; then
    skip "Debian's chromium package cannot be installed on this machine"
  fi
fi
command -v node >/dev/null 2>&1 || skip "node is not installed"

modules="$here/build-web/node"
if [ ! -d "$modules/node_modules/playwright-core" ]; then
  mkdir -p "$modules"
  if ! (cd "$modules" && npm install --no-audit --no-fund --silent playwright-core@1 >/dev/null 2>&1); then
    skip "the npm package playwright-core cannot be installed"
  fi
fi

desktop="${SB_BUILD_DIR:-$here/build}"
"$here/web.sh" --build-only
node "$here/tests/web/browser-test.mjs" --site "$here/build-web/site" --desktop "$desktop/skellow-brumb" \
  --score-server-exe "$desktop/skellow-score-server" \
  --modules "$modules" --chromium "$(command -v chromium)" --out "$here/build-web/test-output"
