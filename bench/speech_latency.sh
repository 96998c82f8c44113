#!/usr/bin/env bash
# Speech latency as the learner hears it, on a sound device that plays at
# real speed: a private PulseAudio server with a null sink (its clock runs in
# real time, unlike ALSA's null and file devices, which take samples as fast
# as they come), reached through ALSA's pulse plugin (libasound2-plugins).
#
# Runs bench_speech (Speak and StopSpeaking on the GUI thread; Speak until
# the first samples reach the device; StopSpeaking until the device has been
# silenced) and bench_study's click on ">" until the first samples reach the
# device. Given a second build folder, runs its bench_speech on the same
# device in the same session, for a comparison with another version.
#
# Usage: bench/speech_latency.sh [build folder] [other build folder]
# Needs: pulseaudio, libasound2-plugins, the benchmarks built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
other=${2:-}

scratch=$(mktemp -d)
mkdir -m 700 "$scratch/runtime"
cleanup() {
  [[ -n ${pulse_pid:-} ]] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$scratch/runtime HOME=$scratch
export PULSE_SERVER=unix:$scratch/pulse.socket
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no \
  -L "module-null-sink sink_name=tarnwick_real" \
  -L "module-native-protocol-unix socket=$scratch/pulse.socket auth-anonymous=1" \
  --log-target=file:"$scratch/pulse.log" &
pulse_pid=$!
for _ in $(seq 100); do [[ -S $scratch/pulse.socket ]] && break; sleep 0.05; done
[[ -S $scratch/pulse.socket ]] || { echo "speech_latency.sh: PulseAudio did not start" >&2; cat "$scratch/pulse.log" >&2; exit 2; }

cat >"$scratch/asoundrc" <<CONF
pcm.tarnwick_real {
  type pulse
  device tarnwick_real
}
CONF
export ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$scratch/asoundrc
export TARNWICK_ALSA_DEVICE=tarnwick_real
export QT_QPA_PLATFORM=offscreen

echo "== $build: speech layer"
"$build/bin/bench_speech"
echo "== $build: click on \">\" until the first samples reach the device"
"$build/bin/bench_study" --benchmark_filter=FirstSample
if [[ -n $other ]]; then
  echo "== $other: speech layer"
  "$other/bin/bench_speech"
fi
