#!/usr/bin/env bash
# Installs what is missing, builds, and plays the show. Options go to the show
# (try --help). Without a display the show plays under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build/run
if [ -n "${DISPLAY:-}" ]; then
  exec ./tundrafox "$@"
else
  echo "No display found: playing under Xvfb (nothing to see; try --capture DIR to keep the frames)."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./tundrafox "$@"
fi
