#!/usr/bin/env bash
# Sets up, builds and runs Tarnwick Wordloft on Debian 12.
#
#   tools/dev.sh run     install what is missing, build the program, start it
#   tools/dev.sh build   the same without starting it
#   tools/dev.sh test    install what is missing, build everything, run every test
#
# run and build install only what building and running the program needs and
# build only the program and its data; test installs the whole tool set and
# builds everything (tests, benchmarks, then the sanitizer, fuzz and package
# checks). Both use the "dev" preset of CMakePresets.json in build/ (or
# $WORDLOFT_BUILD_DIR).
#
# Installing needs root: the script uses apt-get directly as root, else sudo.
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-run}
build=${WORDLOFT_BUILD_DIR:-build}
case $mode in
  run | build | test) ;;
  *)
    echo "usage: tools/dev.sh run|build|test" >&2
    exit 2
    ;;
esac

# Building and running the program. qt6-base-dev brings libgl-dev (which
# Qt's CMake files look for) and libqt6gui6 with the X11 platform plugin.
packages=(
  # tool chain
  cmake ninja-build g++ pkg-config
  # Qt 6 Widgets, its SQLite driver, and SQLite's headers for the record set
  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev
  # speech: the flite engine with its voices, ALSA for playback (the plugins
  # reach PulseAudio and PipeWire through ALSA's default device)
  flite1-dev libflite1 libasound2-dev libasound2-plugins
  # the faces that stand in for the designed fonts
  fonts-liberation2 fonts-dejavu-core
)
if [[ $mode == test ]]; then
  packages+=(
    # word list checks (inflections, spelling lists), the extended benchmark set
    python3 wordnet-base wamerican-small wamerican wamerican-large wamerican-huge wbritish
    # tests, benchmarks, screenshots; a sound server that plays at real speed
    # for the speech latency benchmark, and the recogniser (with espeak-ng and
    # flite's own program for comparison) for the recognition benchmark
    qt6-qpa-plugins libgl-dev libbenchmark-dev xvfb xauth x11-utils xdotool imagemagick appstream
    pulseaudio pulseaudio-utils pocketsphinx pocketsphinx-en-us sox espeak-ng flite
    # sanitizer and fuzzing builds; the package smoke test (dpkg-shlibdeps,
    # and the accessibility bus through which it reads the study window)
    clang libclang-rt-14-dev dpkg-dev dbus at-spi2-core python3-pyatspi
    # the layout check (tools/check_format.sh) and the static checks
    # (clang-tidy -p build FILE, configured in .clang-tidy)
    clang-format-14 clang-tidy-14
  )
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
case $mode in
  run | build)
    # A new build folder leaves out the tests and benchmarks; one that
    # exists keeps its settings (the test command may have made it), and
    # only the program and its data are built either way.
    if [[ ! -f $build/CMakeCache.txt ]]; then
      cmake --preset dev -B "$build" -DBUILD_TESTING=OFF -DWORDLOFT_BENCH=OFF
    fi
    cmake --build "$build" -j "$jobs" --target wordloft
    [[ $mode == build ]] || exec "$build/bin/wordloft"
    ;;
  test)
    cmake --preset dev -B "$build"
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    # The same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
    # then each fuzzer for a bounded time.
    tools/robustness.sh all
    # Build the .deb, install it, start the installed program, remove it.
    packaging/smoke.sh "$build"
    ;;
esac
