#!/usr/bin/env bash
# Prints the C++ files (.cpp, .h) below the paths given, or below those of
# tools/format-paths.txt when none are given, one a line, relative to the
# top folder. In a git checkout these are the files git tracks (a new file
# counts once it is added; git add -N is enough); elsewhere every such file.
set -euo pipefail

cd "$(dirname "$0")/.."
if (($# == 0)); then
  mapfile -t paths < <(grep -v -e '^#' -e '^[[:space:]]*$' tools/format-paths.txt)
  set -- "${paths[@]}"
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -- "$@" | grep -E '\.(cpp|h)$' || true
else
  find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) | sort
fi
