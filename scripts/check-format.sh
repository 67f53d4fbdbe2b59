#!/usr/bin/env bash
# Checks that the C++ lines a change touches follow .clang-format (clang-format 14, from Debian's
# clang-format package). Only touched lines are checked: the tree was never reformatted as a
# whole, and a one-line fix must not drag its whole file along.
#
# The change is what this checkout holds beyond main: the commits since its merge base with main
# (the local branch, else origin/main), plus what is not committed yet. On main itself, or where
# no main is known, that is only what is not committed, so a fresh clone always passes. Renamed
# files count only with the lines that changed in them.
#   check-format.sh [--fix] [BASE]   --fix formats those lines in place; BASE (a commit) is
#                                    compared with instead of the merge base with main
set -euo pipefail
cd "$(dirname "$0")/.."

mode=(--dry-run --Werror)
if [ "${1:-}" = --fix ]; then
  mode=(-i)
  shift
fi

if ! git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  echo "check-format: not a git checkout, nothing to compare with"
  exit 0
fi
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
  echo "check-format: clang-format is missing (Debian package clang-format)" >&2
  exit 1
fi

base=${1:-}
if [ -z "$base" ]; then
  for main in main origin/main; do
    if git rev-parse -q --verify "$main^{commit}" > /dev/null; then
      base=$(git merge-base HEAD "$main")
      break
    fi
  done
fi
base=${base:-HEAD}

status=0
checked=0
while IFS= read -r -d '' change; do
  # A rename names its old path before the new one; the diff of the two paths together is the
  # rename with just its changed lines (the new path alone would read as a file added whole).
  old=()
  if [[ $change == R* ]]; then
    IFS= read -r -d '' path
    old=("$path")
  fi
  IFS= read -r -d '' file
  # "--lines=FIRST:LAST" for every hunk's new side; a hunk that only removes lines has none.
  mapfile -t ranges < <(git diff -U0 -M "$base" -- "${old[@]}" "$file" |
    sed -n 's/^@@ -[0-9,]* +\([0-9]*\)\(,\([0-9]*\)\)\{0,1\} @@.*/\1 \3/p' |
    awk '{ count = ($2 == "") ? 1 : $2; if (count > 0) printf "--lines=%d:%d\n", $1, $1 + count - 1 }')
  [ "${#ranges[@]}" -gt 0 ] || continue
  checked=$((checked + 1))
  if ! "$formatter" --style=file "${mode[@]}" "${ranges[@]}" "$file"; then
    status=1
  fi
done < <(git diff -z --name-status --diff-filter=d -M "$base" -- '*.cpp' '*.h')

if [ "$status" -ne 0 ]; then
  echo "check-format: the lines above differ from .clang-format; '$0 --fix' formats just those lines" >&2
  exit 1
fi
echo "check-format: the touched lines of $checked C++ file(s) since ${base:0:12} follow .clang-format"
