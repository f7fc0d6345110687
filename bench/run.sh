#!/bin/sh
# Runs every benchmark and prints each figure beside its floor, measured in
# the same run. Window programs run under xvfb-run when there is no display.
#
#     bench/run.sh [build-dir]          (default: build)
#     PACING_SECONDS=60 MEMORY_FRAMES=36000 bench/run.sh build
set -eu
BUILD=${1:-build}
BENCH=$BUILD/bench
GAME=$BUILD/skellow-brumb
PACING_SECONDS=${PACING_SECONDS:-60}
MEMORY_FRAMES=${MEMORY_FRAMES:-36000}   # ten minutes at 60 frames per second
TITLE_FRAMES=${TITLE_FRAMES:-532}       # the title's first frame follows the intro's 531
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

for f in "$BENCH/game_frames" "$BENCH/sdl_first_frame" "$BENCH/frame_pacing" "$GAME"; do
  [ -x "$f" ] || { echo "run.sh: $f is missing; build first (ninja -C $BUILD)" >&2; exit 1; }
done

# A display for the window programs: the one we have, or a private Xvfb.
if [ -n "${DISPLAY:-}" ]; then
  onscreen() { "$@"; }
else
  command -v xvfb-run >/dev/null || { echo "run.sh: no display and no xvfb-run (apt-get install xvfb)" >&2; exit 1; }
  onscreen() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }
fi
export SDL_AUDIODRIVER=dummy

# Seconds (wall) and peak resident kilobytes of one command, via /usr/bin/time -v.
measure() {  # name, command...
  name=$1; shift
  /usr/bin/time -v -o "$OUT/$name.time" "$@" >"$OUT/$name.out" 2>"$OUT/$name.err" || {
    echo "run.sh: $name failed:" >&2; tail -5 "$OUT/$name.err" >&2; exit 1; }
}
peak_kb() { awk -F': ' '/Maximum resident set size/ {print $2}' "$OUT/$1.time"; }

echo "== simulation and drawing (Google Benchmark) ==" >&2
"$BENCH/game_frames" --benchmark_format=json --benchmark_out="$OUT/frames.json" --benchmark_out_format=json \
  >/dev/null 2>"$OUT/frames.err"

echo "== start-up ==" >&2
DATA=$OUT/data
# Median of several launches, under one display (start-up is noisy).
onscreen sh -c '
  set -eu
  wall() { runs=$1; shift; i=0; while [ $i -lt $runs ]; do
      s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N)
      echo "$s $e" | awk "{printf \"%.4f\\n\", \$2-\$1}"; i=$((i+1)); done | sort -n |
      awk "{a[NR]=\$1} END {print a[int((NR+1)/2)]}"; }
  echo "floor $(wall 5 "$1")"
  echo "first $(wall 5 "$2" --frames 1 --data-dir "$4" --seed 1)"
  echo "title $(wall 3 "$2" --frames "$3" --data-dir "$4" --seed 1)"
' startup "$BENCH/sdl_first_frame" "$GAME" "$TITLE_FRAMES" "$DATA" >"$OUT/startup"

echo "== memory: $MEMORY_FRAMES frames of headless autoplay ==" >&2
# The floor of a headless run: the same SDL program on the offscreen video driver (no display, no GL).
SDL_VIDEODRIVER=offscreen measure mem_floor "$BENCH/sdl_first_frame"
measure mem_one "$GAME" --headless --frames 1 --seed 1 --data-dir "$DATA"
measure mem_run "$GAME" --headless --autoplay --frames "$MEMORY_FRAMES" --seed 1 --data-dir "$DATA"

echo "== frame pacing: $PACING_SECONDS s in a window ==" >&2
onscreen "$BENCH/frame_pacing" "$PACING_SECONDS" >"$OUT/pacing" 2>"$OUT/pacing.err"

python3 - "$OUT" "$TITLE_FRAMES" "$(peak_kb mem_floor)" "$(peak_kb mem_one)" "$(peak_kb mem_run)" \
  "$(awk -F': ' '/Elapsed/ {print $2}' "$OUT/mem_run.time")" "$MEMORY_FRAMES" <<'PY'
import json, sys
out, title_frames, floor_kb, one_kb, run_kb, run_wall, mem_frames = sys.argv[1:8]
b = {x["name"].split("/")[0]: x for x in json.load(open(out + "/frames.json"))["benchmarks"]}
def us(name, key="real_time"):
    return b[name][key]  # microseconds (every benchmark reports in us)
s = dict(line.split() for line in open(out + "/startup"))
p = dict(line.split()[:2] for line in open(out + "/pacing") if len(line.split()) == 2)
rows = []
sim, simf = us("BM_Sim_AutoplayTopSpeed"), us("BM_SimFloor_EmptySceneFrame")
rows.append(("simulation: headless autoplay at top speed", f"{1e6/sim:,.0f} frames/s",
             f"{1e6/simf:,.0f} frames/s (empty scene)", f"{sim/simf:,.0f}x the time"))
dr, drf = us("BM_Draw_InPlay1280x720", "cpu_time"), us("BM_DrawFloor_ClearAndPresent", "cpu_time")
rows.append(("drawing: CPU per frame in play, 1280x720 offscreen", f"{dr/1000:.2f} ms",
             f"{drf/1000:.3f} ms (clear + present)", f"{dr/drf:.1f}x"))
fl, first, title = float(s["floor"]), float(s["first"]), float(s["title"])
rows.append(("start-up: launch to first drawn frame (--frames 1)", f"{first*1000:.0f} ms",
             f"{fl*1000:.0f} ms (SDL window, one frame)", f"{first/fl:.1f}x"))
splash = (int(title_frames) - 1) / 60
rows.append((f"start-up: launch to the title (--frames {title_frames})", f"{title*1000:.0f} ms",
             f"{fl*1000 + splash*1000:.0f} ms (floor + {splash:.2f} s of intro)",
             f"{title/(fl+splash):.2f}x"))
rows.append((f"memory: peak RSS, {int(mem_frames)/3600:.0f} min headless autoplay ({run_wall})",
             f"{int(run_kb)/1024:.1f} MB", f"{int(one_kb)/1024:.1f} MB (one headless frame)",
             f"{int(run_kb)/int(one_kb):.2f}x"))
rows.append(("memory: peak RSS, SDL program, one frame (offscreen driver)", f"{int(floor_kb)/1024:.1f} MB", "-", "-"))
rows.append(("frame pacing: interval median / p99 (60 fps window)",
             f"{float(p['median_ms']):.2f} / {float(p['p99_ms']):.2f} ms", "16.67 ms (the target)",
             f"{float(p['median_ms'])/16.667:.3f}x / {float(p['p99_ms'])/16.667:.2f}x"))
w = [max(len(r[i]) for r in rows + [("what", "figure", "floor", "ratio")]) for i in range(4)]
fmt = "| " + " | ".join("{:<%d}" % x for x in w) + " |"
print(fmt.format("what", "figure", "floor", "ratio"))
print("|" + "|".join("-" * (x + 2) for x in w) + "|")
for r in rows:
    print(fmt.format(*r))
print()
print(open(out + "/pacing").read().strip())
PY
