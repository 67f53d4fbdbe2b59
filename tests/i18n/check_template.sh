#!/usr/bin/env bash
# Fails when po/kestrona-desktop.pot is not what the sources give: a text was added, changed or
# removed (or its translator comment changed) without the template being rewritten
# (`cmake --build BUILD --target kestrona-desktop-update-po`). Fails too when a text that pages,
# scripts and logs rely on could be translated: the bridge's error and refusal texts (bridge/),
# the handler entry written for kestrona links (desktop/registration/) and the start-up's fatal
# messages (src/lib/) are never marked.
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
marked=$(grep -rlE '\b(N?C?_|g_dn?gettext|i18n::plural)\(' "$source_dir/bridge" "$source_dir/desktop/registration" \
           "$source_dir/src/lib" --include='*.cpp' --include='*.h' || true)
if [ -n "$marked" ]; then
  echo "FAIL: texts that must stay as they are are marked for translation in: $marked" >&2
  exit 1
fi
echo "po/kestrona-desktop.pot holds every translatable text of the sources; the bridge's texts, the handler entry and the fatal messages are not translated"
