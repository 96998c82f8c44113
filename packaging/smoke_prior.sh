# Sourced by smoke.sh: what to do about a tarnwick-wordloft package that was
# on this machine before the smoke test started.
#
# The smoke test installs the package it has just built and removes it again
# at the end. A package the user had installed would be replaced and then
# purged, and it cannot be put back afterwards: apt may no longer have that
# version, and the machine may be offline. So the smoke test refuses to start
# unless SMOKE_REPLACE=1 says that replacing and removing it is wanted.
#
# smoke_prior_install PACKAGE
#   Returns 0 when the smoke test may go on (no trace of PACKAGE in dpkg's
#   database, or SMOKE_REPLACE=1), 1 when it must not; says why on stderr.
smoke_prior_install() {
  local package=$1 status version
  # dpkg-query fails for a package dpkg has never heard of.
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) || return 0
  # "unknown ok not-installed": known from an earlier install, purged since.
  [[ $status == *" not-installed" || -z $status ]] && return 0
  version=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null) || version=unknown
  if [[ ${SMOKE_REPLACE:-0} == 1 ]]; then
    echo "smoke: note: $package $version ($status) was here before; SMOKE_REPLACE=1: it is replaced and removed at the end" >&2
    return 0
  fi
  cat >&2 <<MSG
smoke: $package $version is on this machine already ($status).
smoke: The smoke test would replace it and remove it at the end, and could not
smoke: put this version back. Remove it first (sudo apt purge $package), or run
smoke: again with SMOKE_REPLACE=1 to have it replaced and removed.
MSG
  return 1
}
