#!/usr/bin/env bash
# Builds, then draws the reference frames again: every moment listed in
# tests/reference/moments.txt, reduced to 320 x 180, into tests/reference/
# (a picture of a moment no longer listed goes). Run it when the show is meant
# to look different; the commit that brings the new references says why.
# Without a display it runs under Xvfb; the frames are always Mesa's software
# renderer's, as the test that compares them draws them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
export LIBGL_ALWAYS_SOFTWARE=1 KETTLE_UPDATE_REFERENCES=1
run=(build/tests/tests_show --gtest_filter=ReferenceFrames.EveryMomentLooksAsItsReference)
if [ -n "${DISPLAY:-}" ]; then "${run[@]}"; else xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"; fi
git status --short -- tests/reference
