#!/usr/bin/env bash
# Fuzzes one reader of outside data with libFuzzer for a while:
#
#   scripts/fuzz.sh TARGET [SECONDS]     TARGET: prefs, ads_config, score_reply,
#                                        input_script, score_server, http_request,
#                                        image_header, replay_file,
#                                        submitted_replay, or all
#
# The first run configures build-fuzz/ (clang-14, ASan + UBSan, SB_FUZZ=ON).
# Inputs that find new paths collect in build-fuzz/fuzz/corpus/TARGET/ and are
# used again next time; the seeds in fuzz/corpus/TARGET/ are only read. A crash,
# leak or undefined behaviour stops the run with a non-zero exit and leaves the
# input in build-fuzz/fuzz/crashes/; replay it with
#   build-fuzz/fuzz/fuzz_TARGET FILE
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${SB_FUZZ_BUILD_DIR:-$here/build-fuzz}"
targets=(prefs ads_config score_reply input_script score_server http_request image_header replay_file submitted_replay)

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 TARGET [SECONDS]   (TARGET: ${targets[*]} or all)" >&2
  exit 2
fi
target="$1"
seconds="${2:-600}"
if [ "$target" = all ]; then
  chosen=("${targets[@]}")
else
  chosen=("$target")
  case " ${targets[*]} " in
    *" $target "*) ;;
    *) echo "unknown fuzz target '$target' (one of: ${targets[*]} or all)" >&2; exit 2 ;;
  esac
fi

if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSB_SANITIZE=ON -DSB_FUZZ=ON -DSB_BUILD_TESTS=OFF -DSB_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --parallel "${SB_JOBS:-$(nproc)}" --target "${chosen[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
mkdir -p "$build/fuzz/crashes"
status=0
for t in "${chosen[@]}"; do
  work="$build/fuzz/corpus/$t"
  mkdir -p "$work"
  extra=()
  if [ -f "$here/fuzz/$t.dict" ]; then
    extra+=("-dict=$here/fuzz/$t.dict")
  fi
  echo "fuzz_$t: ${seconds}s"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz/crashes/$t-" "${extra[@]}" "$work" "$here/fuzz/corpus/$t" \
      >"$build/fuzz/$t.log" 2>&1; then
    echo "fuzz_$t FAILED; the log is $build/fuzz/$t.log, the input in $build/fuzz/crashes/:" >&2
    grep -E "ERROR|SUMMARY|Test unit written" "$build/fuzz/$t.log" >&2 || tail -n 20 "$build/fuzz/$t.log" >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$build/fuzz/$t.log" | tail -n 2 | sed "s/^/  /"
  fi
done
exit $status
