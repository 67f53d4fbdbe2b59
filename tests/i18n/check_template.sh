#!/usr/bin/env bash
# Fails when po/kestrona-desktop.pot is not what the sources give: a text was added, changed or
# removed (or its translator comment changed) without the template being rewritten
# (`cmake --build BUILD --target kestrona-desktop-update-po`).
#
#   check_template.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
fresh=$(mktemp --suffix=.pot)
trap 'rm -f "$fresh"' EXIT
"$source_dir/po/make-template.sh" "$source_dir" "$fresh"
# The template's creation date is the only line that differs from one run to the next.
if ! diff -u --label po/kestrona-desktop.pot --label "the template from the sources" \
     <(grep -v '^"POT-Creation-Date:' "$source_dir/po/kestrona-desktop.pot") <(grep -v '^"POT-Creation-Date:' "$fresh"); then
  echo "FAIL: po/kestrona-desktop.pot is out of date with the sources;" \
       "cmake --build BUILD --target kestrona-desktop-update-po rewrites it and merges it into the catalogues" >&2
  exit 1
fi
echo "po/kestrona-desktop.pot holds every translatable text of the sources"
