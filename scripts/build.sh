#!/usr/bin/env bash
# Configures and builds the game into build/ (Release).
#
#   scripts/build.sh --game [-DOPTION=...]   only the game and its assets (./play.sh)
#   scripts/build.sh [-DOPTION=...]          everything: tests and benchmarks too (./test.sh)
#
# A first --game build configures without the tests and benchmarks, so it needs
# none of their libraries; a build folder that already has them keeps them.
# SB_BUILD_DIR picks another folder, SB_JOBS the number of compile jobs (test.sh
# and fuzz.sh take it too, for their builds and test runs).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${SB_BUILD_DIR:-$here/build}"
jobs="${SB_JOBS:-$(nproc)}"

game_only=0
if [ "${1:-}" = "--game" ]; then
  game_only=1
  shift
fi

if [ "$game_only" -eq 1 ]; then
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSB_BUILD_TESTS=OFF -DSB_BUILD_BENCH=OFF "$@"
  elif [ $# -gt 0 ]; then
    cmake "$build" "$@" >/dev/null
  fi
  cmake --build "$build" --parallel "$jobs" --target skellow-brumb
else
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSB_BUILD_TESTS=ON -DSB_BUILD_BENCH=ON "$@"
  else
    # A folder that ./play.sh made has no tests yet: turn them on.
    cmake "$build" -DSB_BUILD_TESTS=ON -DSB_BUILD_BENCH=ON "$@" >/dev/null
  fi
  cmake --build "$build" --parallel "$jobs"
fi
