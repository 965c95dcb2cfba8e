#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on real OpenGL.
# Without a display the tests run under Xvfb with Mesa's software renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

run_tests=(ctest --test-dir build --output-on-failure -j2 "$@")
if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  "${run_tests[@]}"
else
  # llvmpipe gives the same pictures on every machine; 24-bit colour for GLX.
  export LIBGL_ALWAYS_SOFTWARE=1
  xvfb-run -a -s "-screen 0 1920x1080x24" "${run_tests[@]}"
fi
