# Sourced by the sanitizer and fuzz scripts: how the sanitizers report, and
# how their programs run on real OpenGL. The suppression files
# (tests/sanitizers/) hold only reports whose stack has none of our frames.
kettle_supp=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../tests/sanitizers")
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$kettle_supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$kettle_supp/ubsan.supp"
# Names in the stacks.
if command -v llvm-symbolizer-14 >/dev/null; then export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14); fi

# Every report to a file in DIR (emptied here) instead of standard error, so
# that one from a program a test starts counts whatever the test makes of its
# exit status; kettle_sanitizer_reports prints them and fails when there is one.
kettle_reports_to() {
  kettle_report_dir=$(realpath -m "$1")
  rm -rf "$kettle_report_dir"
  mkdir -p "$kettle_report_dir"
  export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$kettle_report_dir/report"
  export UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$kettle_report_dir/report"
}

kettle_sanitizer_reports() {
  local reports
  reports=$(find "$kettle_report_dir" -type f | sort)
  [ -z "$reports" ] && return 0
  echo "Sanitizer reports ($(echo "$reports" | wc -l)), each failing the run:"
  local r
  for r in $reports; do
    echo "---- $r"
    cat "$r"
  done
  return 1
}

# Mesa's software rasteriser keeps blocks in its own globals; when the show's
# SDL_Quit unloads it, those globals vanish and the blocks look leaked, with a
# stack that names no module at all. Loaded at start, it stays to the end and
# its blocks stay reachable, as they are in any process that does not unload it.
kettle_gl_driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)

# Runs a command on real OpenGL with the GL driver kept loaded: under Xvfb with
# Mesa's software renderer without a display, or in CI.
kettle_run_gl() {
  local preload=(env ${kettle_gl_driver:+LD_PRELOAD=$kettle_gl_driver})
  if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
    "${preload[@]}" "$@"
  else
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" "${preload[@]}" "$@"
  fi
}
