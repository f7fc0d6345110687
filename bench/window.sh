#!/bin/sh
# The game in a real window, each figure beside its floor measured in the same
# round, for both renderers (--renderer gl and software) at 1280x720 and
# 1920x1080, under one display (a private 1920x1080 Xvfb when there is none:
# Mesa's GL then draws on the CPU, so CPU figures include the drawing).
#
#     bench/window.sh [build-dir] [seconds] [rounds]      (default: build, 45, 1)
#
#   floor          sdl_first_frame: an SDL window of the same size clearing and
#                  presenting at 60 fps (SDL's default renderer), for as long
#   pacing         bench/frame_pacing SECONDS: every frame interval from launch;
#                  the 99th percentile, and the intervals over 25 ms after the first
#                  (the first holds the first frame's own drawing)
#   memory, CPU    the game from launch through the intro, the title and runs by
#                  the autoplayer (--autoplay) for SECONDS: peak RSS, and CPU
#                  seconds per wall second (cores)
#   textures       the most the live textures took at once in the pacing run
#   paused         a run paused with Escape (an input script), its CPU measured
#                  over a third of SECONDS (at most 15 s) from 2 s after the pause
#   unmapped       the title with the window unmapped (as a desktop hides a window
#                  on another workspace), measured the same way
#   first frame    launch to the first frame on the screen, median of 5
#
# RENDERERS and SIZES narrow the set (RENDERERS=software SIZES=1920x1080);
# FIGURES=memory measures only the playing and pacing runs (memory, textures,
# pacing, CPU playing), for a shorter round; OLD_BUILD=1 measures a build from
# before --renderer (OpenGL only). The private Xvfb is as large as the largest
# size asked for (SIZES=2560x1440 for 1440p).
set -eu
BUILD=${1:-build}
SECONDS_RUN=${2:-45}
ROUNDS=${3:-1}
for f in "$BUILD/bench/sdl_first_frame" "$BUILD/skellow-brumb" "$BUILD/bench/frame_pacing"; do
  [ -x "$f" ] || { echo "window.sh: $f is missing; build first" >&2; exit 1; }
done
export SDL_AUDIODRIVER=dummy
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "window.sh: no display and no xvfb-run (apt-get install xvfb)" >&2; exit 1; }
  screen=1920x1080
  for size in ${SIZES:-}; do
    if [ "${size%x*}" -gt "${screen%x*}" ] || [ "${size#*x}" -gt "${screen#*x}" ]; then screen=$size; fi
  done
  exec xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$@"
fi
exec python3 "$(dirname "$0")/window.py" "$BUILD" "$SECONDS_RUN" "$ROUNDS"
