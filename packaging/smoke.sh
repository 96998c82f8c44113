#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, installs it on
# this machine, starts the INSTALLED program (/usr/bin/wordloft) on a virtual
# X display and checks one start and one quit as a learner would see them
# (packaging/smoke_driver.py), then removes the package again.
#
#   packaging/smoke.sh BUILD_DIR
#
# Needs root (apt-get; sudo is used when not root) and the Debian packages
# dpkg-dev (dpkg-shlibdeps, for the package's Depends), xvfb, xdotool, dbus,
# at-spi2-core and python3-pyatspi.
#
# Environment:
#   JOBS               parallel build jobs (default 2)
#   SMOKE_SCREENSHOT   if set, a PNG of the screen with the study window is
#                      written there
#   SMOKE_KEEP=1       leave the package installed afterwards
#   SMOKE_REPLACE=1    go on even if the package was installed before: it is
#                      replaced by the one built here and removed at the end
#
# Exit status 0 when the package installed and the smoke test passed. If the
# package was installed before (in any state dpkg keeps), the test changes
# nothing and exits with status 3 unless SMOKE_REPLACE=1: the version the
# user had could not be put back (packaging/smoke_prior.sh says why).
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
package=tarnwick-wordloft
program=/usr/bin/wordloft
programdir=/usr/lib/$package

say() { echo "smoke: $*"; }
die() { echo "smoke: FAILED: $*" >&2; exit 1; }

# First of all, before anything is built or installed.
. "$here/smoke_prior.sh"
smoke_prior_install "$package" || exit 3

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

missing=()
for tool in cmake cpack dpkg-shlibdeps Xvfb xdotool dbus-run-session; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -x /usr/libexec/at-spi-bus-launcher ]] || missing+=(at-spi-bus-launcher)
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
((${#missing[@]} == 0)) || die "missing: ${missing[*]} (packages dpkg-dev xvfb xdotool dbus at-spi2-core python3-pyatspi)"
[[ -f $build/CPackConfig.cmake ]] || die "$build is not a configured build folder (no CPackConfig.cmake)"

# --- build the package ---------------------------------------------------------
say "building in $build"
cmake --build "$build" -j "${JOBS:-2}"
rm -f "$build/package/${package}"_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake)
debs=("$build/package/${package}"_*.deb)
[[ -f ${debs[0]} && ${#debs[@]} -eq 1 ]] || die "cpack made no single ${package}_*.deb in $build/package"
deb=${debs[0]}
say "package: $deb"
dpkg-deb -f "$deb" Package Version Depends Recommends

# --- install it ----------------------------------------------------------------
work=$(mktemp -d /tmp/wordloft-smoke.XXXXXX)
chmod 755 "$work"
xvfb_pid=
installing=0
cleanup() {
  local status=$?
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  # Only what this run installed is removed.
  if ((installing)) && [[ ${SMOKE_KEEP:-0} != 1 ]] && dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    say "removing $package"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y -q "$package" >/dev/null
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

# apt reads the file as its own unprivileged user; a copy in a readable
# folder spares the "unsandboxed download" warning.
cp "$deb" "$work/" && chmod 644 "$work/$(basename "$deb")"
installing=1
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
  "$work/$(basename "$deb")"

[[ $(dpkg-query -W -f='${Version}' "$package") == "$(dpkg-deb -f "$deb" Version)" ]] \
  || die "dpkg does not list $package at the built version"
for f in "$programdir/wordloft" "$programdir/wls.twlf.java" "$programdir/Tarnwick.dsn" \
         "$programdir/LICENSE.WordNet" /usr/share/applications/wordloft.desktop \
         /usr/share/metainfo/io.github.tarnwick.Wordloft.metainfo.xml \
         /usr/share/icons/hicolor/48x48/apps/wordloft.png \
         "/usr/share/doc/$package/copyright" "/usr/share/doc/$package/LICENSE.WordNet"; do
  [[ -f $f ]] || die "$f is not installed"
done
[[ -L $program && $(readlink -f "$program") == "$programdir/wordloft" ]] \
  || die "$program does not lead to $programdir/wordloft"
say "installed: $program -> $(readlink "$program")"

# --- run the installed program -------------------------------------------------
# A private X server and session bus: nothing of the caller's desktop is used.
mkdir -m 700 "$work/run"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || die "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[[ -s $work/display ]] || die "Xvfb gave no display number"
display=:$(head -n1 "$work/display")
say "X display $display"

# Qt offers its accessibility tree on the AT-SPI bus only when asked to; the
# speech goes to ALSA's "null" device, since the machine may have no sound card.
status=0
env DISPLAY="$display" \
    XDG_RUNTIME_DIR="$work/run" \
    XDG_SESSION_TYPE=x11 \
    QT_QPA_PLATFORM=xcb \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    TARNWICK_ALSA_DEVICE=null \
    SMOKE_LOG="$work/program.log" \
    SMOKE_SCREENSHOT="${SMOKE_SCREENSHOT:-}" \
    dbus-run-session -- /usr/bin/python3 "$here/smoke_driver.py" "$program" "$programdir/wls.twlf.java" \
  || status=$?
if [[ -s $work/program.log ]]; then
  say "program output:"
  sed 's/^/  | /' "$work/program.log"
fi
((status == 0)) || die "the installed program failed the smoke test"
say "passed"
