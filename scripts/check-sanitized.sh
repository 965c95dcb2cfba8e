#!/usr/bin/env bash
# The suite again, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (with the readers' fuzz targets,
# which scripts/fuzz.sh runs), on real OpenGL under Xvfb. Any sanitizer report
# fails the run. Reports are written to files, so one from a program a test
# starts (the show's executable in the end-to-end tests) counts whatever the
# test makes of its exit status. Arguments go to ctest (e.g. -R Synch).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build-asan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKETTLE_SANITIZE=ON -DKETTLE_FUZZ=ON >/dev/null
source scripts/sanitizer-env.sh
kettle_reports_to "$build/sanitizer-reports"
# The content tools run during the build, instrumented too.
cmake --build "$build" -j"$(nproc)" || { kettle_sanitizer_reports; exit 1; }

status=0
kettle_run_gl ctest --test-dir "$build" --output-on-failure -j2 "$@" || status=$?
kettle_sanitizer_reports || status=1
exit "$status"
