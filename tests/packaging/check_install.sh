#!/usr/bin/env bash
# Installs a built tree into a throwaway staging folder, the way a package is made, and checks
# that it lands as a desktop application (see layout_checks.sh).
#
#   check_install.sh BUILD_DIR APP_ID WM_CLASS ICON_SIZE...
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/layout_checks.sh"

build_dir=$1
shift

stage=$(mktemp -d "${TMPDIR:-/tmp}/kestrona-install-XXXXXX")
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build_dir" --prefix /usr > "$stage.log" 2>&1 || { cat "$stage.log" >&2; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"

check_layout "$stage/usr" "$@"

end_checks "install layout, desktop entry, metainfo and icons"
