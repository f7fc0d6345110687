#!/bin/sh
# How well the built-in player plays: headless autoplay over a fixed set of
# seeds, each for the same number of frames, and the mean score of the runs
# that ended in a game over (the scores sent to the leaderboard). Every seed
# starts as a first launch, with its own data folder.
#
#   scripts/autoplay-scores.sh [EXECUTABLE] [SEEDS] [FRAMES]
#
# Defaults: build/skellow-brumb, seeds 1 to 12, 36000 frames (ten minutes of play each).
set -eu
exe=${1:-build/skellow-brumb}
seeds=${2:-12}
frames=${3:-36000}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
seq 1 "$seeds" | xargs -P 4 -I{} sh -c \
    "'$exe' --headless --autoplay --seed {} --frames $frames --data-dir '$out/data-{}' --trace '$out/{}.jsonl' >/dev/null 2>&1"
for s in $(seq 1 "$seeds"); do
    scores=$(grep '"event":"leaderboard"' "$out/$s.jsonl" | sed 's/.*"score":\([0-9]*\).*/\1/' | tr '\n' ' ')
    echo "seed $s: ${scores:-no run ended}"
done
cat "$out"/*.jsonl | grep '"event":"leaderboard"' | sed 's/.*"score":\([0-9]*\).*/\1/' |
    awk '{ n++; t += $1 } END { if (n) printf "runs %d  mean score %.2f\n", n, t / n; else print "no run ended" }'
