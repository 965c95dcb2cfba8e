#!/usr/bin/env bash
# Builds, then lays out frames of the show at chosen moments on one sheet:
#   bash scripts/storyboard.sh [OUT.png] [TIMES]
# TIMES is a comma-separated list of show times in ms; the default walks
# through the first two scenes. Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/storyboard.png}")
times=${2:-500,2000,3500,5000,6800,7000,9000,12000,16000,20100,26000,28000,32000,36000,40200,40333,46633,46667,47500,52000}
bash scripts/build.sh >/dev/null
run=(build/content/storyboard/storyboard --out "$out" --times "$times" --seed 7 --columns 4 --width 480)
if [ -n "${DISPLAY:-}" ]; then "${run[@]}"; else xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"; fi
