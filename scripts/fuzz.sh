#!/usr/bin/env bash
# Fuzzes each reader of the show's files for a fixed time, one after the other:
#   bash scripts/fuzz.sh [SECONDS] [READER...]
# 30 s each by default; the readers are time_marks, scene_entries, sign_text,
# labels and meshes. Runs the libFuzzer targets of build-asan/ (built by
# scripts/check-sanitized.sh), with AddressSanitizer and UndefinedBehaviorSanitizer.
#
# Each starts from its corpus (tests/fuzz/corpus/READER) and the show's own
# files, and grows build-asan/fuzz/READER/corpus. A crash, a sanitizer report,
# a leak or a hang fails the run; the input is kept as
# build-asan/fuzz/READER/crash-* (or leak-*, timeout-*) and printed in base64
# for a CI log. Mend the reader and add the input to tests/fuzz/corpus/READER,
# where the suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
[ $# -gt 0 ] && shift
readers=("$@")
[ ${#readers[@]} -gt 0 ] || readers=(time_marks scene_entries sign_text labels meshes)
build=build-asan
source scripts/sanitizer-env.sh

failed=()
for reader in "${readers[@]}"; do
  fuzzer=$build/tests/fuzz/fuzz_$reader
  if [ ! -x "$fuzzer" ]; then
    echo "$fuzzer is missing: run scripts/check-sanitized.sh first" >&2
    exit 1
  fi
  work=$build/fuzz/$reader
  mkdir -p "$work/corpus"
  rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
  # Inputs as long as the show's meshes (40 to 125 KB) make a run a hundred
  # times slower; a few faces find the same branches. The text readers take
  # libFuzzer's default, the longest seed or 4 KB.
  limits=()
  [ "$reader" = meshes ] && limits=(-max_len=16384)
  # The readers' messages would drown the fuzzer's lines: its own output goes
  # to a copy of standard error that -close_fd_mask leaves open.
  status=0
  kettle_run_gl "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -close_fd_mask=3 -artifact_prefix="$work/" "${limits[@]}" \
    "$work/corpus" "tests/fuzz/corpus/$reader" "$build/tests/fuzz/seeds/$reader" >"$work/log" 2>&1 || status=$?
  start=$(grep -m1 -E '^#[0-9]+[[:space:]]+INITED' "$work/log" || true)
  end=$(grep -E '^#[0-9]+[[:space:]]+(DONE|NEW|REDUCE|pulse|INITED)' "$work/log" | tail -n 1 || true)
  runs=$(grep -m1 'stat::number_of_executed_units' "$work/log" | awk '{print $2}' || true)
  echo "$reader: ${runs:-?} runs in ${seconds}s, exit $status"
  echo "  start: ${start:-?}"
  echo "  end:   ${end:-?}"
  if [ "$status" -ne 0 ]; then
    failed+=("$reader")
    echo "---- $reader: the fuzzer's log (last 80 lines)"
    tail -n 80 "$work/log"
    for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -f "$artifact" ] || continue
      echo "---- $artifact ($(stat -c %s "$artifact") bytes), base64:"
      head -c 65536 "$artifact" | base64
    done
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "fuzzing: ${#readers[@]} readers, ${seconds}s each, no faults"
