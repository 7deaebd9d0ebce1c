#!/usr/bin/env bash
# Sets everything up (packages, build) and starts the game. Options go to the game, e.g.
#   ./run.sh              the game in a window
#   ./run.sh --headless   no window: console commands on standard input (see README)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/bootstrap" release >&2
exec "$here/build/app/pestcontrol" "$@"
