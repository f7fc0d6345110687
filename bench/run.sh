#!/bin/sh
# Runs every benchmark and prints each figure beside its floor, measured in
# the same run. Window programs run under one private Xvfb when there is no
# display (Mesa's software OpenGL then draws on the CPU).
#
#     bench/run.sh [build-dir] [seconds]      (default: build, 45 s in the window)
set -eu
BUILD=${1:-build}
SECONDS_RUN=${2:-45}
BENCH=$BUILD/bench
for f in "$BENCH/game_frames" "$BENCH/draw_floor" "$BENCH/sdl_first_frame" "$BENCH/frame_pacing" "$BUILD/skellow-brumb"; do
  [ -x "$f" ] || { echo "run.sh: $f is missing; build first (ninja -C $BUILD)" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "run.sh: no display and no xvfb-run (apt-get install xvfb)" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
export SDL_AUDIODRIVER=dummy
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
here=$(cd "$(dirname "$0")" && pwd)

echo "== simulation and offscreen drawing (Google Benchmark) ==" >&2
"$BENCH/game_frames" --benchmark_format=json --benchmark_out="$OUT/frames.json" --benchmark_out_format=json \
  >/dev/null 2>"$OUT/frames.err"
echo "== drawing in play in the window ==" >&2
"$BENCH/draw_floor" >"$OUT/draw" 2>"$OUT/draw.err"

python3 - "$OUT" <<'PY'
import json, sys
out = sys.argv[1]
b = {x["name"].split("/")[0]: x for x in json.load(open(out + "/frames.json"))["benchmarks"]}
d = dict(l.split()[:2] for l in open(out + "/draw") if len(l.split()) == 2)
head = open(out + "/draw").readline().strip()
# Simulation rows are one thread's CPU time (the player's own share is timed on
# its thread's CPU clock), so a busy machine does not inflate them.
us = lambda n, k="cpu_time": b[n][k]
rows = []
floor = us("BM_SimFloor_EmptySceneFrame")
for name, what in (("BM_Sim_AutoplayTopSpeed", "simulation with the built-in player (headless, top speed)"),
                   ("BM_Sim_GameWithoutPlayer", "simulation, the game alone (the player's input replayed)"),
                   ("BM_Sim_PlayerAlone", "the built-in player alone (time in its input hook)")):
    t = us(name, "real_time") if name == "BM_Sim_PlayerAlone" else us(name)
    rows.append((what, f"{t:.1f} us a frame", f"{floor*1000:.0f} ns (empty scene frame)", f"{t/floor:,.0f}x"))
dr, drf = us("BM_Draw_InPlay1280x720", "cpu_time"), us("BM_DrawFloor_ClearAndPresent", "cpu_time")
rows.append(("frame in play, SDL software renderer offscreen 1280x720 (CPU)", f"{dr/1000:.2f} ms",
             f"{drf/1000:.3f} ms (clear + present)", f"{dr/drf:.1f}x"))
g, f = float(d["draw_game_cpu_ms"]), float(d["draw_floor_cpu_ms"])
rows.append(("drawing a frame in play, window, CPU of all threads (goal <= 1.5x)", f"{g:.2f} ms",
             f"{f:.2f} ms (plain SDL, same quads at screen density)", f"{g/f:.2f}x"))
gw, fw = float(d["draw_game_wall_ms"]), float(d["draw_floor_wall_ms"])
rows.append(("drawing a frame in play, window, wall", f"{gw:.2f} ms", f"{fw:.2f} ms (the same floor)", f"{gw/fw:.2f}x"))
rows.append(("the floor drawn at 60 fps (CPU)", f"{float(d['floor_at_60fps_cores']):.2f} cores", "-", "-"))
w = [max(len(r[i]) for r in rows + [("what", "game", "floor", "ratio")]) for i in range(4)]
fmt = "| " + " | ".join("{:<%d}" % x for x in w) + " |"
print(head)
print(fmt.format("what", "game", "floor", "ratio"))
print("|" + "|".join("-" * (x + 2) for x in w) + "|")
for r in rows:
    print(fmt.format(*r))
print()
PY
echo "== the game in the window: $SECONDS_RUN s from launch ==" >&2
"$here/window.sh" "$BUILD" "$SECONDS_RUN"
