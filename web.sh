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

# Debian's packages for the browser build (the desktop's come from scripts/setup.sh).
packages=(emscripten libstb-dev nodejs pngquant vorbis-tools)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    # A node from elsewhere will do for nodejs.
    if [ "$p" = nodejs ] && command -v node >/dev/null 2>&1; then continue; fi
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]} (emscripten is a few hundred MB; apt shows how it goes)"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The pictures and sounds are made by the desktop build's generators.
"$here/scripts/setup.sh"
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
