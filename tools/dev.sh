#!/usr/bin/env bash
# Sets up, builds and runs Tarnwick Wordloft on Debian 12.
#
#   tools/dev.sh run    install what is missing, build, start the program
#   tools/dev.sh test   install what is missing, build, run every test
#
# Installing needs root: the script uses apt-get directly as root, else sudo.
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-run}
build=${WORDLOFT_BUILD_DIR:-build}

packages=(
  # tool chain
  cmake ninja-build g++ pkg-config python3
  # Qt 6 Widgets and its SQLite driver, and the X11 platform plugin
  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev qt6-qpa-plugins libgl-dev
  # speech: the flite engine with its voices, ALSA for playback
  flite1-dev libflite1 libasound2-dev libasound2-plugins
  # the faces that stand in for the designed fonts
  fonts-liberation2 fonts-dejavu-core
  # the word list sources (regeneration and the extended benchmark set)
  wordnet-base wamerican-small wamerican wamerican-large wamerican-huge
  # tests, benchmarks, screenshots; a sound server that plays at real speed
  # for the speech latency benchmark, and the recogniser (with espeak-ng and
  # flite's own program for comparison) for the recognition benchmark
  libbenchmark-dev xvfb xauth x11-utils xdotool imagemagick appstream
  pulseaudio pulseaudio-utils pocketsphinx pocketsphinx-en-us sox espeak-ng flite
)
if [[ $mode == test ]]; then
  # sanitizer and fuzzing builds; the package smoke test (dpkg-shlibdeps,
  # and the accessibility bus through which it reads the study window)
  packages+=(clang libclang-rt-14-dev dpkg-dev dbus at-spi2-core python3-pyatspi)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"

case $mode in
  run)
    exec "$build/bin/wordloft"
    ;;
  test)
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    # The same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
    # then each fuzzer for a bounded time.
    tools/robustness.sh all
    # Build the .deb, install it, start the installed program, remove it.
    packaging/smoke.sh "$build"
    ;;
  *)
    echo "usage: tools/dev.sh run|test" >&2
    exit 2
    ;;
esac
