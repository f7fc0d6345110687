#!/usr/bin/env bash
# What checking replays costs the score server, everything on 127.0.0.1:
#   cost      one checker, kept busy: processor time per check (the checker
#             process's own, from /proc), per minute of play checked
#   full      WORKERS checkers kept busy by submissions that all carry a real
#             replay: checks a second, and per core
#   reads     page reads from 4 clients while the checkers are at full load,
#             beside the same reads and submissions with --verify off
# The replay is a real run: the game's built-in player, headless, from an
# empty data folder.
#
#   scripts/bench-verify.sh [--build DIR] [--seconds S] [--workers N]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
seconds=10
workers=4
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
server=$build/skellow-score-server
load=$build/skellow-score-load
game=$build/skellow-brumb
for exe in "$server" "$load" "$game"; do
  [ -x "$exe" ] || { echo "missing $exe (ninja -C build skellow-score-server skellow-score-load skellow-brumb)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/verify-bench.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A run of the built-in player, and what it reached.
mkdir -p "$work/data" "$work/runs"
"$game" --headless --autoplay --seed 7 --frames 11000 --data-dir "$work/data" --record-dir "$work/runs" >/dev/null
replay="$work/runs/run-1.replay"
read -r score frames play < <("$game" --headless --replay "$replay" |
  sed -n 's/^score \([0-9]*\), \([0-9]*\) frames, \([0-9.]*\) s of play$/\1 \2 \3/p')
basenc --base64url -w0 "$replay" | tr -d '=' > "$work/replay.txt"
echo "replay    $(stat -c %s "$replay") bytes, score $score, $frames frames, $play s of play"

# start MODE WORKERS: a server on a new table; sets $port and $spid.
start() {
  local db="$work/scores-$RANDOM.db"
  "$server" --port 0 --db "$db" --verify "$1" --verify-workers "$2" --verify-queue $(( $2 * 8 )) \
    --submit-rate 0 --per-ip-limit 0 --threads 4 > "$work/banner" 2>"$work/server.err" &
  spid=$!
  pids+=("$spid")
  for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\),.*/\1/p' "$work/banner")
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "the server did not start: $(cat "$work/server.err")" >&2
  exit 1
}
stop() { kill "$spid"; wait "$spid" 2>/dev/null || true; }
# The processor seconds the server's checker processes have used so far.
checker_cpu() {
  local ticks=0 hz
  hz=$(getconf CLK_TCK)
  for c in $(pgrep -P "$spid" || true); do
    ticks=$(( ticks + $(awk '{print $14 + $15}' "/proc/$c/stat") ))
  done
  echo "scale=3; $ticks / $hz" | bc
}
submits() {
  "$load" --port "$port" --clients "$1" --seconds "$seconds" --requests 1000000 --submit-percent 100 \
    --replay "$work/replay.txt" --replay-score "$score" --names "$2"
}
reads() {
  "$load" --port "$port" --clients 4 --seconds "$seconds" --requests 1000000 --submit-percent 0
}
field() { sed -n "s/^$1 .*$2=\([0-9.]*\).*/\1/p"; }

# cost: one checker, two clients so that it is never idle.
start require 1
submits 2 cost > "$work/cost.out"
cpu=$(checker_cpu)
stop
checks=$(field submit ok < "$work/cost.out")
echo "cost      $checks checks in $seconds s on one checker; checker CPU $cpu s:" \
     "$(echo "scale=1; 1000 * $cpu / $checks" | bc) ms a check," \
     "$(echo "scale=1; 1000 * $cpu / $checks / ($play / 60)" | bc) ms per minute of play"

# full: every checker busy, and page reads beside it.
for mode in require off; do
  start "$mode" "$workers"
  submits $(( workers * 3 )) full > "$work/full-$mode.out" &
  lp=$!
  sleep 1
  reads > "$work/reads-$mode.out"
  wait "$lp"
  stop
  ok=$(field submit ok < "$work/full-$mode.out")
  refused=$(field submit refused < "$work/full-$mode.out")
  if [ "$mode" = require ]; then
    echo "full      $workers checkers: $ok submissions proven in $seconds s" \
         "($(echo "scale=1; $ok / $seconds" | bc)/s, $(echo "scale=1; $ok / $seconds / $workers" | bc)/s per core);" \
         "$refused turned away with 503 while the queue was full"
  fi
  echo "reads     --verify $mode, while submitting: $(grep '^retrieve' "$work/reads-$mode.out")"
done
