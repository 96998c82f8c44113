#!/usr/bin/env bash
# Robustness checks beyond the normal test suite:
#
#   1. the whole test suite built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (leak checking on) and run through ctest;
#   2. every libFuzzer target (fuzz/NAME.cpp, seeds in fuzz/corpus/NAME/)
#      built with clang and run for a bounded time against its corpus.
#
#   tools/robustness.sh [all|asan|fuzz]      default: all
#
# Settings (environment):
#   ASAN_BUILD_DIR   build folder of the sanitizer suite   (default build-asan)
#   FUZZ_BUILD_DIR   build folder of the fuzz targets      (default build-fuzz)
#   FUZZ_SECONDS     run time of each fuzz target          (default 60)
#   JOBS             parallel build jobs, tests and fuzzers (default 2)
#
# Exits non-zero if a sanitizer reports anything, a test fails, or a fuzz
# target finds a crash, a hang, a leak or memory without bound; the input
# that did it is kept in $FUZZ_BUILD_DIR/artifacts/.
set -euo pipefail
# The steps run inside functions called as "f || status=1", where set -e
# does not apply: each step that must stop its part says so with "|| return".

cd "$(dirname "$0")/.."
root=$PWD
what=${1:-all}
asan_dir=${ASAN_BUILD_DIR:-build-asan}
fuzz_dir=${FUZZ_BUILD_DIR:-build-fuzz}
fuzz_seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-2}

case $what in
  all | asan | fuzz) ;;
  *)
    echo "usage: tools/robustness.sh [all|asan|fuzz]" >&2
    exit 2
    ;;
esac
# The presets build with Ninja.
command -v ninja >/dev/null || { echo "tools/robustness.sh: needs ninja (package ninja-build)" >&2; exit 2; }

# Configures a build folder from its preset in CMakePresets.json ("asan" or
# "fuzz"), in the folder given here rather than the preset's own, so that
# ASAN_BUILD_DIR and FUZZ_BUILD_DIR still move it.
configure() {
  local preset=$1 dir=$2
  mkdir -p "$dir"
  cmake --preset "$preset" -S "$root" -B "$dir" >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log"; return 1; }
}

run_asan() {
  echo "== sanitizer suite ($asan_dir)"
  configure asan "$asan_dir" || return 1
  cmake --build "$asan_dir" -j "$jobs" || return 1
  # Leaks are reported and fail the test. The suppressions cover only
  # leaks inside system libraries, never the program's own code.
  local lsan="print_suppressions=0"
  [[ -s tools/lsan.supp ]] && lsan+=":suppressions=$root/tools/lsan.supp"
  ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:abort_on_error=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    LSAN_OPTIONS="$lsan" \
    ctest --test-dir "$asan_dir" --output-on-failure -j "$jobs"
}

# The fuzz preset names clang++-14 (Debian 12's clang): naming the same
# compiler on every configure keeps CMake from starting the folder afresh.
need_clang() {
  command -v clang++-14 >/dev/null && return
  echo "tools/robustness.sh: the fuzz targets need clang++-14 (packages clang, libclang-rt-14-dev)" >&2
  return 1
}

# Prints "executions exec/s peak-MB" from libFuzzer's final statistics.
stats() {
  awk '/stat::number_of_executed_units/ {n=$2} /stat::average_exec_per_sec/ {s=$2}
       /stat::peak_rss_mb/ {m=$2} END {printf "%s runs, %s exec/s, peak %s MB", n, s, m}' "$1"
}

run_one_fuzzer() {
  local name=$1
  local corpus=$fuzz_dir/corpus/$name
  mkdir -p "$corpus" "$fuzz_dir/artifacts"
  # New inputs go to the build folder's corpus; the committed seed inputs stay as they are.
  # Resident memory climbs to 400-500 MB over the first few thousand inputs
  # and then barely moves: AddressSanitizer keeps freed memory in its
  # quarantine (256 MB by default) to catch use after free. It is neither the
  # corpus (a few hundred KB) nor a leak: with ASAN_OPTIONS=quarantine_size_mb=0
  # the store's targets stay under 50 MB, and LeakSanitizer reports nothing.
  # fuzz_speech runs the speech engine on one input in eight, some
  # 20 inputs a second on a shared machine; the other seven are cheap.
  "$fuzz_dir/fuzz/$name" "$corpus" "fuzz/corpus/$name" \
    -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=1536 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$fuzz_dir/artifacts/$name-" \
    >"$fuzz_dir/logs/$name.log" 2>&1 && echo 0 >"$fuzz_dir/logs/$name.rc" || echo $? >"$fuzz_dir/logs/$name.rc"
}

run_fuzz() {
  echo "== fuzz targets ($fuzz_dir, ${fuzz_seconds}s each)"
  need_clang || return 1
  configure fuzz "$fuzz_dir" || return 1
  cmake --build "$fuzz_dir" -j "$jobs" --target wordloft_fuzzers || return 1
  mkdir -p "$fuzz_dir/logs"

  local names=() name
  for name in fuzz/corpus/*/; do names+=("$(basename "$name")"); done
  local failed=0 running=0
  rm -f "$fuzz_dir"/logs/*.rc
  for name in "${names[@]}"; do
    if ((running >= jobs)); then
      wait -n || true
      running=$((running - 1))
    fi
    run_one_fuzzer "$name" &
    running=$((running + 1))
  done
  wait
  for name in "${names[@]}"; do
    local rc
    rc=$(cat "$fuzz_dir/logs/$name.rc" 2>/dev/null || echo missing)
    local files
    files=$(find "$fuzz_dir/corpus/$name" "fuzz/corpus/$name" -type f | wc -l)
    if [[ $rc == 0 ]]; then
      echo "   $name: ok, $(stats "$fuzz_dir/logs/$name.log"), corpus $files inputs"
    else
      failed=1
      echo "   $name: FAILED (exit $rc), log $fuzz_dir/logs/$name.log"
      grep -E 'ERROR|SUMMARY|promise broken|Test unit written' "$fuzz_dir/logs/$name.log" | sed 's/^/      /' || true
    fi
  done
  return $failed
}

status=0
if [[ $what == all || $what == asan ]]; then
  run_asan || status=1
fi
if [[ $what == all || $what == fuzz ]]; then
  run_fuzz || status=1
fi
exit $status
