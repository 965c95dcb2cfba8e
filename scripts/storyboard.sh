#!/usr/bin/env bash
# Builds, then lays out frames of the show at chosen moments on one sheet:
#   bash scripts/storyboard.sh [OUT.png] [TIMES | SET]
# TIMES is a comma-separated list of show times in ms. SET names the moments
# that show one part of the show, each phase of its scenes at least once:
#   opening  "rariru" and "storgiraff" (the default)
#   nova     the burst, the tilted disc, the herd, the depth view, the tunnel
#            sliding in and swinging, the smear flicker
#   talk     "greetings", "ninja" (half spelled, complete, a flash) and
#            "credits" (lines coming, the logo bursting)
#   egg      the blobs merging and parting, green, the giraffes flying off,
#            the flicker
# Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/storyboard.png}")
case "${2:-opening}" in
  opening) times=500,2000,3500,5000,6800,7000,9000,12000,16000,20100,26000,28000,32000,36000,40200,40333,46633,46667,47500,52000 ;;
  nova) times=53400,54500,56000,58500,61000,63500,65000,66700,66900,67300,70000,73300,74500,76000,77500,80000,84000,88000,93300,93700,94100,94700,95500,96400 ;;
  talk) times=96700,97500,99000,101000,104000,108000,110000,112500,115000,118000,121067,122500,150000,151500,153000,155000,157500,162500 ;;
  egg) times=123500,125500,128000,130500,133000,135500,137000,139000,141500,143200,143700,144500,147000,149500 ;;
  *) times=$2 ;;
esac
bash scripts/build.sh >/dev/null
run=(build/content/storyboard/storyboard --out "$out" --times "$times" --seed 7 --columns 4 --width 480)
if [ -n "${DISPLAY:-}" ]; then "${run[@]}"; else xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"; fi
