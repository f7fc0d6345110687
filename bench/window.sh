#!/bin/sh
# The game in a real window, each figure beside its floor measured in the same
# run, under one display (a private Xvfb when there is none: Mesa's GL then
# draws on the CPU, so CPU figures include the drawing).
#
#     bench/window.sh [build-dir] [seconds]      (default: build, 45)
#
#   first frame   launch to the first frame on the screen (not to the exit),
#                 median of 5: frame_pacing's first frame beside sdl_first_frame
#                 (an SDL window presenting one frame)
#   memory, CPU   the game from launch through the intro, the title and runs by
#                 the autoplayer (--autoplay) for SECONDS: peak RSS and CPU
#                 seconds per wall second, beside sdl_first_frame SECONDS (a bare
#                 60 fps clear-and-present loop in the same window size)
#   pacing        bench/frame_pacing SECONDS: every frame interval from launch
set -eu
BUILD=${1:-build}
SECONDS_RUN=${2:-45}
FLOOR=${FLOOR:-$BUILD/bench/sdl_first_frame}
GAME=$BUILD/skellow-brumb
PACING=$BUILD/bench/frame_pacing
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
for f in "$FLOOR" "$GAME" "$PACING"; do
  [ -x "$f" ] || { echo "window.sh: $f is missing; build first" >&2; exit 1; }
done
export SDL_AUDIODRIVER=dummy
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
FRAMES=$((SECONDS_RUN * 60))

timed() {  # name, command...: /usr/bin/time -v into $OUT/name.time
  name=$1; shift
  /usr/bin/time -v -o "$OUT/$name.time" "$@" >"$OUT/$name.out" 2>"$OUT/$name.err" || {
    echo "window.sh: $name failed" >&2; tail -5 "$OUT/$name.err" >&2; exit 1; }
}
first5() {  # median seconds from launch to the first frame on the screen, of five launches
  i=0; while [ $i -lt 5 ]; do
    s=$(date +%s%N); e=$("$@" 2>/dev/null | awk '/^first_present_unix_ns/ {print $2}')
    echo "$s $e" | awk '{printf "%.4f\n", ($2-$1)/1e9}'; i=$((i+1)); done | sort -n | awk '{a[NR]=$1} END {print a[3]}'
}

floor_first=$(first5 "$FLOOR")
game_first=$(first5 "$PACING" 0.1)
timed floor_loop "$FLOOR" "$SECONDS_RUN"
timed game_run "$GAME" --autoplay --seed 1 --frames "$FRAMES" --data-dir "$OUT/data2"
"$PACING" "$SECONDS_RUN" "$OUT/intervals.csv" >"$OUT/pacing" 2>"$OUT/pacing.err"

python3 - "$OUT" "$floor_first" "$game_first" <<'PY'
import sys
out, floor_first, game_first = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
def tv(name):
    d = {}
    for line in open(f"{out}/{name}.time"):
        k, _, v = line.strip().rpartition(": ")
        d[k] = v
    wall = d["Elapsed (wall clock) time (h:mm:ss or m:ss)"].split(":")
    secs = sum(float(x) * 60 ** i for i, x in enumerate(reversed(wall)))
    cpu = float(d["User time (seconds)"]) + float(d["System time (seconds)"])
    return int(d["Maximum resident set size (kbytes)"]) / 1024, cpu / secs
fm, fc = tv("floor_loop")
gm, gc = tv("game_run")
ms = sorted(float(x) for x in open(f"{out}/intervals.csv").read().split()[1:])
p99 = ms[min(len(ms) - 1, int(0.99 * len(ms)))]
over = sum(1 for v in ms if v > 25.0)
rows = [
    ("frame interval p99 (goal <= 17.5 ms)", f"{p99:.2f} ms", "16.67 ms (60 fps)", f"{p99/16.667:.2f}x"),
    ("frame intervals over 25 ms (goal 0)", f"{over} of {len(ms)}, longest {ms[-1]:.0f} ms", "0", "-"),
    ("peak memory in a window (goal <= 1.5x)", f"{gm:.0f} MB", f"{fm:.0f} MB (bare SDL loop)", f"{gm/fm:.2f}x"),
    ("CPU in a window (goal <= 4x)", f"{gc:.2f} cores", f"{fc:.2f} cores (bare 60 fps loop)", f"{gc/fc:.1f}x"),
    ("first frame (goal <= 1.3x)", f"{game_first*1000:.0f} ms", f"{floor_first*1000:.0f} ms (SDL window, one frame)",
     f"{game_first/floor_first:.2f}x"),
]
w = [max(len(r[i]) for r in rows + [("what", "game", "floor", "ratio")]) for i in range(4)]
fmt = "| " + " | ".join("{:<%d}" % x for x in w) + " |"
print(fmt.format("what", "game", "floor", "ratio"))
print("|" + "|".join("-" * (x + 2) for x in w) + "|")
for r in rows:
    print(fmt.format(*r))
print()
print(open(f"{out}/pacing").read().strip())
PY
