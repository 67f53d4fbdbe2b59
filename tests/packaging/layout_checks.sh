# The checks of an installed tree, shared by the install check (a staging folder made by
# `cmake --install`) and the package check (the Debian package unpacked): exactly the expected
# files, a launcher entry and metainfo that the desktop's validators accept, translated into every
# shipped language (po/LINGUAS) with the name left as it is, a message catalogue for each of those
# languages, and the product icon in every size. Sourced by the check scripts, which report each failure with fail() and end
# with end_checks.
#
#   check_layout ROOT APP_ID WM_CLASS ICON_SIZE...    (ROOT is the tree's /usr)

# The shipped languages, from the source tree these checks belong to.
mapfile -t shipped_languages < <(grep -v -e '^#' -e '^[[:space:]]*$' "$(dirname "${BASH_SOURCE[0]}")/../../po/LINGUAS")

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Exits 1 when a check failed, else says what passed.
end_checks() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$*: all checks passed"
}

check_layout() {
  local root=$1 app_id=$2 wm_class=$3
  shift 3
  local icon_sizes=("$@") size

  # Exactly these files, and nothing else.
  local expected=(
    "bin/kestrona"
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    "share/kestrona-desktop/apparmor/kestrona"
  )
  for size in "${icon_sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
  local lang
  for lang in "${shipped_languages[@]}"; do expected+=("share/locale/$lang/LC_MESSAGES/kestrona-desktop.mo"); done
  local want have
  want=$(printf '%s\n' "${expected[@]}" | sort)
  have=$(cd "$root" && find . -type f -printf '%P\n' | sort)
  if [ "$want" != "$have" ]; then
    fail "installed files differ from the expected ones:"
    diff <(echo "$want") <(echo "$have") >&2 || true
  fi
  [ -x "$root/bin/kestrona" ] || fail "bin/kestrona is not executable"

  # The launcher entry: valid without a single remark, and naming the right program, icon and window.
  local entry=$root/share/applications/$app_id.desktop remarks line
  if [ -f "$entry" ]; then
    remarks=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $app_id.desktop"
    [ -z "$remarks" ] || fail "desktop-file-validate has remarks: $remarks"
    for line in "Name=Kestrona" "Exec=kestrona" "Icon=$app_id" "Type=Application" "StartupWMClass=$wm_class"; do
      grep -qxF "$line" "$entry" || fail "$app_id.desktop lacks the line $line"
    done
    ! grep -q '^MimeType=' "$entry" || fail "the launcher declares MIME types; the handler entry the shell writes does that"
    # Its texts in every shipped language; its name in none, since "Kestrona" is the same in all.
    for lang in "${shipped_languages[@]}"; do
      for key in GenericName Comment Keywords; do
        grep -q "^$key\[$lang\]=." "$entry" || fail "$app_id.desktop has no $key in $lang"
      done
      grep -q "^Keywords\[$lang\]=kestrona;" "$entry" || fail "$app_id.desktop's keywords in $lang lack kestrona"
    done
    ! grep -q '^Name\[' "$entry" || fail "$app_id.desktop translates the name Kestrona"
  fi

  # The metainfo, alone and together with the entry and icons it points to.
  local metainfo=$root/share/metainfo/$app_id.metainfo.xml
  if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net --pedantic "$metainfo" >&2 || fail "appstreamcli rejects $app_id.metainfo.xml"
    appstreamcli validate-tree --no-net "$root" >&2 || fail "appstreamcli rejects the installed tree"
    for lang in "${shipped_languages[@]}"; do
      grep -q "<summary xml:lang=\"$lang\">" "$metainfo" || fail "$app_id.metainfo.xml has no summary in $lang"
      grep -q "<p xml:lang=\"$lang\">" "$metainfo" || fail "$app_id.metainfo.xml has no description in $lang"
    done
    ! grep -q '<name xml:lang=' "$metainfo" || fail "$app_id.metainfo.xml translates the name Kestrona"
  fi

  # Each catalogue is one msgunfmt reads, in its own language.
  local catalogue
  for lang in "${shipped_languages[@]}"; do
    catalogue=$root/share/locale/$lang/LC_MESSAGES/kestrona-desktop.mo
    [ -f "$catalogue" ] || continue
    grep -q "^\"Language: $lang\\\\n\"" <<< "$(msgunfmt "$catalogue" 2> /dev/null)" \
      || fail "share/locale/$lang/LC_MESSAGES/kestrona-desktop.mo is not a catalogue of $lang"
  done

  # Icons: each PNG has the size its folder names.
  local png width height w0 w1 w2 w3 h0 h1 h2 h3
  for size in "${icon_sizes[@]}"; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -f "$png" ] || continue
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
    width=$(( (w0 << 24) | (w1 << 16) | (w2 << 8) | w3 )) height=$(( (h0 << 24) | (h1 << 16) | (h2 << 8) | h3 ))
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$size px icon is ${width}x${height}"
  done
  grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/$app_id.svg" 2>/dev/null || fail "the scalable icon is not an SVG"
}
