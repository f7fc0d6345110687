#!/usr/bin/env bash
# Installs the Debian packages that are missing, and only those: on a machine
# that has them all it does nothing.
#
#   scripts/setup.sh           what the game needs to build and run (./play.sh)
#   scripts/setup.sh --tests   that, and what the tests, benchmarks and fuzzers need (./test.sh)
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
  vorbis-tools
)

# The tests, benchmarks, the reference score server and the fuzzers.
test_packages=(
  libgtest-dev
  libbenchmark-dev
  libcpp-httplib-dev
  libsqlite3-dev
  # The score server's HTTP (libmicrohttpd) and PostgreSQL client (libpq);
  # its tests and benchmark start a real PostgreSQL (initdb, pg_ctl, psql) and
  # fill an SQLite table with the sqlite3 shell.
  libmicrohttpd-dev
  libpq-dev
  postgresql
  sqlite3
  clang-14
  libclang-rt-14-dev
  # The score server's HTTP (libmicrohttpd) and PostgreSQL client (libpq); its
  # tests and benchmark start a real PostgreSQL (initdb, pg_ctl, psql) and fill
  # an SQLite table with the sqlite3 shell.
  libmicrohttpd-dev
  libpq-dev
  postgresql
  sqlite3
  appstream
  appstream-util
  desktop-file-utils
  # The window benchmarks run the game in a real window under Xvfb with Mesa's GL.
  xvfb
  xauth
  libgl1-mesa-dri
)

packages=("${play_packages[@]}")
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
