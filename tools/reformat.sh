#!/usr/bin/env bash
# Lays out every C++ file of the tree (src, tests, bench, fuzz, tools) as
# .clang-format says, and from then on has the format check cover all of
# them (tools/format-paths.txt lists the whole tree). Then commit the
# result on its own and add that commit's hash to .git-blame-ignore-revs,
# so that git blame passes over it:
#
#   tools/reformat.sh
#   git commit -am "Format all C++ files with clang-format"
#   printf '\n# %s\n%s\n' "$(git log -1 --format=%s)" "$(git rev-parse HEAD)" >>.git-blame-ignore-revs
#   git commit -am "Blame: pass over the formatting commit"
#
# Uses clang-format 14, as tools/check_format.sh does.
set -euo pipefail

cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
command -v "$format" >/dev/null || format=clang-format
"$format" --version | grep -q 'version 14\.' || {
  echo "reformat: needs clang-format 14 (apt-get install clang-format-14)" >&2
  exit 1
}

tree=(src tests bench fuzz tools)
mapfile -t files < <(tools/format_files.sh "${tree[@]}")
"$format" --style=file -i "${files[@]}"
{
  sed -n '/^#/p' tools/format-paths.txt
  printf '%s\n' "${tree[@]}"
} >tools/format-paths.txt.new
mv tools/format-paths.txt.new tools/format-paths.txt
echo "reformat: ${#files[@]} files formatted; tools/format-paths.txt now lists ${tree[*]}"
