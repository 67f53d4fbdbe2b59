#!/usr/bin/env bash
# Writes the translation template: every translatable text of the files in POTFILES.in, with
# its translator comments, as xgettext finds them.
#
#   make-template.sh SOURCE_DIR OUTPUT
#
# The C++ marks are those of platform/i18n/i18n.h; in the launcher entry only GenericName,
# Comment and Keywords are translated (the name "Kestrona" is not); the metainfo's texts are
# found by AppStream's ITS rules, which leave out what is marked translate="no". References name
# the file only, not the line, so that the template changes only when a text does.
set -euo pipefail
source_dir=$1
output=$2

files=$(mktemp)
trap 'rm -f "$files"' EXIT
grep -v -e '^#' -e '^[[:space:]]*$' "$source_dir/po/POTFILES.in" > "$files"

xgettext --directory="$source_dir" --files-from="$files" --output="$output" \
  --from-code=UTF-8 --add-comments=TRANSLATORS: --add-location=file --no-wrap \
  --package-name=kestrona-desktop --msgid-bugs-address="the Kestrona desktop team" \
  -k --keyword=_ --keyword=N_ --keyword=C_:1c,2 --keyword=NC_:1c,2 --keyword=plural:1,2 \
  --keyword=GenericName --keyword=Comment --keyword=Keywords

# The header's first lines, which xgettext leaves as placeholders.
sed -i -e '1s/.*/# Texts of the Kestrona desktop shell./' \
  -e "2s/.*/# Copyright (C) 2026 Kestrona/" -e '4d' "$output"
