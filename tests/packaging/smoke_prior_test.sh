#!/usr/bin/env bash
# The package smoke test must leave alone a tarnwick-wordloft package that
# was installed before it started. Checked against a stand-in dpkg-query on
# PATH, so nothing on this machine is queried, installed or removed:
#   1. smoke_prior_install's answer for each state dpkg can report;
#   2. smoke.sh itself, with the package reported installed, stops with
#      status 3 before it builds, installs or removes anything.
#
#   tests/packaging/smoke_prior_test.sh PACKAGING_DIR
set -uo pipefail

packaging=${1:?usage: smoke_prior_test.sh PACKAGING_DIR}
fake=$(mktemp -d /tmp/wordloft-smoke-prior.XXXXXX)
trap 'rm -rf "$fake"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# dpkg-query -W -f=FORMAT PACKAGE, answered from FAKE_STATUS and
# FAKE_VERSION; no FAKE_STATUS means a package dpkg has never known.
cat >"$fake/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
format= pkg=
for a in "$@"; do
  case $a in
    -f=*) format=${a#-f=} ;;
    -W) ;;
    *) pkg=$a ;;
  esac
done
if [[ -z ${FAKE_STATUS:-} ]]; then
  echo "dpkg-query: no packages found matching $pkg" >&2
  exit 1
fi
case $format in
  '${Status}') printf '%s' "$FAKE_STATUS" ;;
  '${Version}') printf '%s' "${FAKE_VERSION:-}" ;;
  *) echo "fake dpkg-query: unexpected format $format" >&2; exit 2 ;;
esac
FAKE
# Anything that would build, install or remove records its call and fails.
for tool in apt-get apt dpkg sudo cmake cpack dpkg-deb; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\nexit 1\n' "$tool" "$fake" >"$fake/$tool"
done
chmod +x "$fake"/*
export PATH="$fake:$PATH"

# shellcheck source=../../packaging/smoke_prior.sh
. "$packaging/smoke_prior.sh"

# expect STATUS VERSION REPLACE WANTED_RC [TEXT]
expect() {
  local status=$1 version=$2 replace=$3 wanted=$4 text=${5:-} rc out
  out=$(FAKE_STATUS=$status FAKE_VERSION=$version SMOKE_REPLACE=$replace \
        smoke_prior_install tarnwick-wordloft 2>&1)
  rc=$?
  [[ $rc == "$wanted" ]] || fail "status '$status', SMOKE_REPLACE=$replace: returned $rc, wanted $wanted ($out)"
  [[ -z $text || $out == *"$text"* ]] || fail "status '$status', SMOKE_REPLACE=$replace: no '$text' in: $out"
}

expect "" "" 0 0                                         # never installed
expect "unknown ok not-installed" "" 0 0                 # purged before
expect "install ok installed" 0.7.0 0 1 "tarnwick-wordloft 0.7.0 is on this machine already"
expect "install ok installed" 0.7.0 0 1 "sudo apt purge tarnwick-wordloft"
expect "install ok installed" 0.7.0 1 0 "replaced and removed"
expect "deinstall ok config-files" 0.6.0 0 1 "config-files"
expect "install reinstreq half-installed" 0.7.1 0 1 "half-installed"
expect "hold ok installed" 0.7.1 0 1 "0.7.1"

# smoke.sh end to end: a prior package stops it before any other step.
build=$fake/build
mkdir -p "$build"
rm -f "$fake/calls"
out=$(FAKE_STATUS="install ok installed" FAKE_VERSION=0.7.0 SMOKE_REPLACE=0 \
      bash "$packaging/smoke.sh" "$build" 2>&1)
rc=$?
[[ $rc == 3 ]] || fail "smoke.sh with a prior package: exit $rc, wanted 3 ($out)"
[[ $out == *"is on this machine already"* ]] || fail "smoke.sh gave no reason: $out"
[[ ! -e $fake/calls ]] || fail "smoke.sh ran tools before refusing: $(cat "$fake/calls")"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
