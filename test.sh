#!/usr/bin/env bash
# Sets up, builds and runs every test. Exits non-zero on any failure.
# It installs what ./play.sh does and what the tests need on top: the lists of
# scripts/setup.sh, desktop tests first (scripts/setup.sh --tests), then the
# browser build and its test (--tests --web, from scripts/web-test.sh). It
# builds everything: tests, benchmarks, the reference score server. In order:
#
#   1. the release build in build/ and its whole suite;
#   2. the browser build in headless Chromium (scripts/web-test.sh; skipped with
#      a line saying why only where no browser can run here, a failure with CI=true);
#   3. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#      in build-asan/ (RelWithDebInfo, no benchmarks): any leak, bad access or
#      undefined behaviour fails the test it happens in;
#   4. a short smoke run (10 s) of every fuzz target in build-fuzz/ (clang);
#      longer runs: scripts/fuzz.sh TARGET SECONDS.
#
# The ten-hour soak is not part of it: cd build && ctest -C Soak -L soak
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${SB_BUILD_DIR:-$here/build}"
asan_build="${SB_ASAN_BUILD_DIR:-$here/build-asan}"
fuzz_build="${SB_FUZZ_BUILD_DIR:-$here/build-fuzz}"
"$here/scripts/setup.sh" --tests

SB_BUILD_DIR="$build" "$here/scripts/build.sh"
(cd "$build" && ctest --output-on-failure --parallel "${SB_JOBS:-$(nproc)}" --timeout 600)

SB_BUILD_DIR="$build" "$here/scripts/web-test.sh"

SB_BUILD_DIR="$asan_build" "$here/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSB_SANITIZE=ON \
  -DSB_BUILD_BENCH=OFF
(
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  cd "$asan_build" && ctest --output-on-failure --parallel "${SB_JOBS:-$(nproc)}" --timeout 1200
)

SB_FUZZ_BUILD_DIR="$fuzz_build" "$here/scripts/fuzz.sh" all 10
