#!/usr/bin/env bash
# Fails when a shipped catalogue does not compile (msgfmt --check: its header, its plural forms
# and every translation's printf conversions), lacks a text of the template, has a text
# untranslated or fuzzy, or names another language than its file; and when LINGUAS and the
# catalogues in po/ do not match.
#
#   check_catalogues.sh SOURCE_DIR
set -euo pipefail
po=$1/po
template=$po/kestrona-desktop.pot
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mapfile -t languages < <(grep -v -e '^#' -e '^[[:space:]]*$' "$po/LINGUAS")
[ "${#languages[@]}" -gt 0 ] || fail "po/LINGUAS names no language"
for file in "$po"/*.po; do
  lang=$(basename "$file" .po)
  printf '%s\n' "${languages[@]}" | grep -qxF "$lang" || fail "po/$lang.po is not in po/LINGUAS, so it is never built"
done

for lang in "${languages[@]}"; do
  file=$po/$lang.po
  if [ ! -f "$file" ]; then
    fail "po/LINGUAS names $lang, but there is no po/$lang.po"
    continue
  fi
  # msgfmt counts the translated, fuzzy and untranslated texts on its way.
  if ! statistics=$(msgfmt --check --statistics --output-file=/dev/null "$file" 2>&1); then
    fail "po/$lang.po does not compile: $statistics"
    continue
  fi
  [[ "$statistics" != *fuzzy* && "$statistics" != *untranslated* ]] || fail "po/$lang.po is incomplete: $statistics"
  # Every text of the template is in the catalogue.
  msgcmp "$file" "$template" 2> /dev/null || fail "po/$lang.po lacks texts of the template (msgcmp po/$lang.po po/kestrona-desktop.pot)"
  grep -qx "\"Language: $lang\\\\n\"" "$file" || fail "po/$lang.po does not name $lang in its Language header"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of the catalogues failed" >&2
  exit 1
fi
echo "catalogues ${languages[*]}: complete, translated and compiling"
