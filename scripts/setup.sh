#!/usr/bin/env bash
# Every Debian package that the scripts of this tree install is listed here,
# and only here. It installs the ones that are missing and only those: on a
# machine that has them all it does nothing.
#
#   scripts/setup.sh                what the game needs to build and run (./play.sh)
#   scripts/setup.sh --tests        that, and what the desktop tests, benchmarks and fuzzers need
#   scripts/setup.sh --web          the game's, and what the browser build needs (./web.sh)
#   scripts/setup.sh --tests --web  all of it, and the browser test's Chromium and npm (./test.sh)
#
# What each list brings onto a fresh Debian 12 (with dependencies, without
# recommends), added in the order ./test.sh adds them, measured in January 2027:
#   play        291 packages, 199 MB to download, 744 MB on disk
#   tests       +79 packages, 103 MB,             487 MB
#   web         +20 packages, 139 MB,             960 MB (Emscripten and its LLVM)
#   web tests  +413 packages, 147 MB,             553 MB (Chromium; npm is most of the count)
# ./play.sh installs the first; ./test.sh all four (803 packages, 588 MB, 2.7 GB).
#
# PostgreSQL's server is installed for its programs only: the score server's
# tests start servers of their own. Before Debian's package is installed,
# /etc/postgresql-common/createcluster.conf is told `create_main_cluster =
# false`, so no system cluster is made and nothing starts at boot.
#
# Exits 3 when packages are missing and there is neither root nor sudo to
# install them (the browser test skips on that; everything else fails).
set -euo pipefail

# The game: compiler and build tools, the desktop libraries, Cairo for the
# picture generators, the UI font, stb_vorbis for the music and oggenc to make it.
play_packages=(
  cmake
  ninja-build
  g++
  pkg-config
  libsdl2-dev
  libsdl2-image-dev
  libsdl2-ttf-dev
  libfontconfig-dev
  fonts-dejavu-core
  libopenal-dev
  libcurl4-openssl-dev
  libpugixml-dev
  libcairo2-dev
  libstb-dev
  zlib1g-dev
  vorbis-tools
)

# The desktop tests, the benchmarks, the reference score server and the fuzzers.
test_packages=(
  libgtest-dev
  libbenchmark-dev
  libcpp-httplib-dev
  libsqlite3-dev
  # The score server's PostgreSQL client (libpq); its tests and benchmark
  # start a real PostgreSQL (initdb, pg_ctl, psql) and fill an SQLite table
  # with the sqlite3 shell.
  libpq-dev
  postgresql
  sqlite3
  # The fuzzers (libFuzzer) and the sanitizer build's leak checks.
  clang-14
  libclang-rt-14-dev
  # The install test checks the desktop entry and the AppStream metadata.
  appstream
  appstream-util
  desktop-file-utils
  # The window tests and benchmarks run the game in a real window under Xvfb with Mesa's GL.
  xvfb
  xauth
  libgl1-mesa-dri
)

# The browser build: Debian's Emscripten (no downloads of its own), pngquant
# for the site's pictures, Node.js to serve the site.
web_packages=(
  emscripten
  pngquant
  nodejs
)

# The browser test: Debian's headless Chromium, driven from Node.js by the npm
# package playwright-core (installed by scripts/web-test.sh with npm ci).
web_test_packages=(
  chromium
  npm
)

tests=0
web=0
for a in "$@"; do
  case "$a" in
    --tests) tests=1 ;;
    --web) web=1 ;;
    *) echo "usage: $0 [--tests] [--web]" >&2; exit 2 ;;
  esac
done

packages=("${play_packages[@]}")
if [ "$tests" -eq 1 ]; then packages+=("${test_packages[@]}"); fi
if [ "$web" -eq 1 ]; then packages+=("${web_packages[@]}"); fi
if [ "$tests" -eq 1 ] && [ "$web" -eq 1 ]; then packages+=("${web_test_packages[@]}"); fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${packages[@]}"; do
  if installed "$p"; then
    continue
  fi
  # A Node.js, npm or Chromium from elsewhere will do.
  case "$p" in
    nodejs) command -v node >/dev/null 2>&1 && continue ;;
    npm) command -v npm >/dev/null 2>&1 && continue ;;
    chromium) command -v chromium >/dev/null 2>&1 && continue ;;
  esac
  missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  exit 3
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_get=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 -q)
"${apt_get[@]}" update

# PostgreSQL's server without a system cluster. The setting is read when the
# server package is first configured; postgresql-common writes the file, so it
# goes in first and the setting is added to what it wrote.
if [[ " ${missing[*]} " == *" postgresql "* ]]; then
  conf=/etc/postgresql-common/createcluster.conf
  if [ ! -f "$conf" ]; then
    "${apt_get[@]}" install -y --no-install-recommends postgresql-common
  fi
  if ! grep -Eq '^[[:space:]]*create_main_cluster[[:space:]]*=[[:space:]]*(false|off)' "$conf"; then
    echo "Telling $conf: create_main_cluster = false (the tests start PostgreSQL servers of their own)"
    "${as_root[@]}" sed -i -E '/^[[:space:]]*create_main_cluster[[:space:]]*=/d' "$conf"
    printf '%s\n' \
      '# Added by Skellow Brumb'"'"'s scripts/setup.sh: its tests need PostgreSQL'"'"'s programs,' \
      '# not a cluster of the system'"'"'s. Delete these lines to have Debian'"'"'s default back.' \
      'create_main_cluster = false' | "${as_root[@]}" tee -a "$conf" >/dev/null
  fi
fi

"${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
