#!/usr/bin/env bash
# The browser test: the browser build in Debian's headless Chromium, driven by
# the npm package playwright-core (no browser download) at the exact version in
# tests/web/package-lock.json. Needs the desktop build in build/ (for the replay
# comparison, and its score server for the online score table), as test.sh
# makes it.
#
# It installs what is missing with scripts/setup.sh --tests --web (the lists
# are there: Emscripten, pngquant, Node.js, Chromium, npm) and shows the
# installs as they go. Only a machine that truly cannot run the browser skips
# the test, with one line saying why; with CI=true a skip fails instead.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

skip() {
  if [ "${CI:-}" = "true" ]; then
    echo "web test FAILED: it cannot run here: $* (CI=true: a skipped browser test is a failure)" >&2
    exit 1
  fi
  echo "web test skipped: $*"
  exit 0
}

set +e
"$here/scripts/setup.sh" --tests --web
installed=$?
set -e
if [ "$installed" -eq 3 ]; then
  skip "the browser build's packages are missing and there is no sudo to install them"
elif [ "$installed" -ne 0 ]; then
  if ! command -v chromium >/dev/null 2>&1 && ! apt-cache show chromium >/dev/null 2>&1; then
    skip "Debian has no chromium package for this machine ($(dpkg --print-architecture))"
  fi
  echo "web test FAILED: the packages of scripts/setup.sh --tests --web did not install" >&2
  exit 1
fi

# The test's npm packages, exactly as locked; installed again whenever the lock changes.
modules="$here/build-web/node"
mkdir -p "$modules"
if ! cmp -s "$here/tests/web/package-lock.json" "$modules/package-lock.json" ||
   [ ! -d "$modules/node_modules/playwright-core" ]; then
  cp "$here/tests/web/package.json" "$here/tests/web/package-lock.json" "$modules/"
  echo "Installing the browser test's npm packages (npm ci)..."
  if ! (cd "$modules" && npm ci --no-audit --no-fund); then
    echo "web test FAILED: npm ci could not install tests/web/package-lock.json" >&2
    rm -f "$modules/package-lock.json"
    exit 1
  fi
fi

desktop="${SB_BUILD_DIR:-$here/build}"
"$here/web.sh" --build-only
node "$here/tests/web/browser-test.mjs" --site "$here/build-web/site" --desktop "$desktop/skellow-brumb" \
  --score-server-exe "$desktop/skellow-score-server" \
  --modules "$modules" --chromium "$(command -v chromium)" --out "$here/build-web/test-output"
