#!/usr/bin/env bash
# Checks that the C++ files listed by tools/format_files.sh are laid out as
# .clang-format says, and fails naming each line that is not. Run by ctest
# as the test "format"; tools/reformat.sh applies the layout.
#
# The layout is clang-format 14's (Debian 12: clang-format-14, or the
# clang-format package that points to it); another version lays some lines
# out differently, so it is not used. Without it the check is skipped
# (exit code 77, which ctest reports as skipped, not passed).
set -euo pipefail

cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-}
if [[ -z $format ]]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q 'version 14\.'; then
      format=$candidate
      break
    fi
  done
fi
if [[ -z $format ]]; then
  echo "check_format: clang-format 14 not found (apt-get install clang-format-14); not checked" >&2
  exit 77
fi

command -v "$format" >/dev/null || {
  echo "check_format: $format not found" >&2
  exit 1
}

mapfile -t files < <(tools/format_files.sh "$@")
if ((${#files[@]} == 0)); then
  echo "check_format: no files to check" >&2
  exit 1
fi
"$format" --style=file --dry-run -Werror "${files[@]}"
echo "check_format: ${#files[@]} files laid out as .clang-format says"
