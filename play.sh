#!/usr/bin/env bash
# Sets up, builds and starts Skellow Brumb. Extra arguments go to the game.
# Only what the game needs is installed and built; ./test.sh adds the rest.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" --game
exec "${SB_BUILD_DIR:-$here/build}/skellow-brumb" "$@"
