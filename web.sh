#!/usr/bin/env bash
# Sets up, builds and serves the browser build of Skellow Brumb on this machine:
#   ./web.sh                     serves http://127.0.0.1:8080/
#   ./web.sh --port 9000         another port
#   ./web.sh --score-server URL  passes the score requests on to a score server
#   ./web.sh --build-only        builds build-web/site and stops
# The page takes the desktop's launch options in its address: ?seed=42&autoplay
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"

build_only=0
serve_args=()
for a in "$@"; do
  if [ "$a" = "--build-only" ]; then build_only=1; else serve_args+=("$a"); fi
done

# Debian's packages for the browser build and for the desktop build, whose
# generators make the pictures and sounds (the lists are in scripts/setup.sh).
if ! "$here/scripts/setup.sh" --web; then
  echo "web.sh: the packages the browser build needs could not be installed (see above)" >&2
  exit 1
fi
desktop="${SB_BUILD_DIR:-$here/build}"
if [ ! -f "$desktop/build.ninja" ]; then
  cmake -S "$here" -B "$desktop" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSB_BUILD_TESTS=OFF -DSB_BUILD_BENCH=OFF
fi
cmake --build "$desktop" --target web-assets --parallel "${SB_JOBS:-$(nproc)}"

web="$here/build-web"
if [ ! -f "$web/build.ninja" ]; then
  emcmake cmake -S "$here" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSB_WEB_ASSETS_DIR="$desktop/web-assets"
fi
cmake --build "$web" --parallel "${SB_JOBS:-$(nproc)}"

if [ "$build_only" -eq 1 ]; then
  exit 0
fi
exec node "$here/web/serve.mjs" --root "$web/site" ${serve_args[@]+"${serve_args[@]}"}
