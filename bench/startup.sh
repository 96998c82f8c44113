#!/usr/bin/env bash
# Start-up benchmark: runs the built program on a private Xvfb server and
# reports, as medians over several runs,
#   - launch until the splash's first picture is on the X server (and until
#     its window is mapped), next to the same figures for a minimal Qt 6
#     window (built here) measured in the same runs, as a ratio;
#   - a key on the splash until the study window is mapped, and until the
#     X server has its first picture with the first word (its first paint);
#   - the program's resident memory two seconds after that, and its speech
#     helper's, each with its anonymous, file-backed and shared parts; next
#     to it, from the same runs, the memory of the minimal window and of a
#     reference window built from the study window's widget kinds with a
#     JPEG picture (bench/startup/reference_window.cpp), each two seconds
#     after its first paint: the part of the program's memory that is Qt's
#     floor, and the part that is its own.
# Targets: the first within 1.2 x the minimal window, the second under
# 40 ms, the program's memory at most 32 MB.
#
# Usage: bench/startup.sh [build folder]   (default: build; RUNS=7;
#        PROGRAM=path runs another build of the program, e.g. an earlier one)
# Needs: xvfb, python3, g++, pkg-config, qt6-base-dev (all set up by
# tools/dev.sh). Speech goes to a silent ALSA device defined for the run, so
# the engine starts as it would with a sound card.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-7}
program=${PROGRAM:-$build/bin/wordloft}

[[ -x $program ]] || { echo "startup.sh: $program not found; build the program first" >&2; exit 2; }

# The yardstick, built with the same compiler and Qt as the program.
minimal=$build/bench-startup/minimal_window
if [[ ! -x $minimal || $here/startup/minimal_window.cpp -nt $minimal ]]; then
  mkdir -p "$(dirname "$minimal")"
  # shellcheck disable=SC2046
  g++ -std=c++20 -O2 -fPIC "$here/startup/minimal_window.cpp" -o "$minimal" $(pkg-config --cflags --libs Qt6Widgets)
fi
reference=$build/bench-startup/reference_window
if [[ ! -x $reference || $here/startup/reference_window.cpp -nt $reference ]]; then
  mkdir -p "$(dirname "$reference")"
  # shellcheck disable=SC2046
  g++ -std=c++20 -O2 -fPIC "$here/startup/reference_window.cpp" -o "$reference" $(pkg-config --cflags --libs Qt6Widgets)
fi

# A private X server on the first free display number.
display=
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=$n; break; fi
done
[[ -n $display ]] || { echo "startup.sh: no free X display number" >&2; exit 2; }

scratch=$(mktemp -d)
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

for _ in $(seq 100); do
  [[ -e /tmp/.X11-unix/X$display ]] && break
  sleep 0.05
done
[[ -e /tmp/.X11-unix/X$display ]] || { echo "startup.sh: Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 2; }

# A home of its own for the runs: a silent default sound device, and a
# private runtime folder.
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
cat >"$scratch/home/.asoundrc" <<'EOF'
pcm.!default { type null }
EOF

HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime DISPLAY=:$display QT_QPA_PLATFORM=xcb \
  python3 "$here/startup/measure.py" --program "$program" --minimal "$minimal" --runs "$runs" \
    --reference "$reference" --picture "$root/resources/about.jpg"
