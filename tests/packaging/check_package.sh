#!/usr/bin/env bash
# Checks the Debian package as a user's machine would get it: its control fields, the installed
# tree it carries (see layout_checks.sh), a stripped executable, and that the packaged executable
# links and runs. The package is unpacked into a scratch folder and never installed.
#
#   check_package.sh DEB APP_ID WM_CLASS ICON_SIZE...
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/layout_checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/check_apparmor.sh"

deb=$1
shift

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrona-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

dpkg-deb --extract "$deb" "$scratch/root"
check_layout "$scratch/root/usr" "$@"

# Control fields: the package's name, and the desktop programs and engine it needs.
[ "$(dpkg-deb --field "$deb" Package)" = kestrona-desktop ] || fail "the package is not named kestrona-desktop"
depends=$(dpkg-deb --field "$deb" Depends)
for needed in libwebkit2gtk-4.1-0 libgtk-3-0 xdg-utils desktop-file-utils bubblewrap xdg-dbus-proxy; do
  grep -q "\b$needed\b" <<< "$depends" || fail "the package does not depend on $needed (Depends: $depends)"
done

check_apparmor "$deb" "$scratch/root" "$scratch"

# The executable is stripped: no symbol table and no debug sections.
shell=$scratch/root/usr/bin/kestrona
if readelf --sections --wide "$shell" | grep -qE '\.(symtab|debug_[a-z]+)\b'; then
  fail "usr/bin/kestrona is not stripped"
fi

# It links and runs: without a display it stops at start-up with the shell's own status and
# message. It runs in a home of its own, so nothing of the machine's user is touched.
home=$scratch/home
mkdir -p "$home/runtime" && chmod 0700 "$home/runtime"
status=0
output=$(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
           XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
           XDG_STATE_HOME="$home/state" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
           DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" \
           timeout 60 "$shell" < /dev/null 2>&1) || status=$?
[ "$status" = 101 ] || fail "without a display the packaged shell ended with $status, not 101: $output"
[[ "$output" == "Failed to initialize gtk backend!: "* ]] || fail "without a display the packaged shell said: $output"

end_checks "package $(basename "$deb"): control fields, installed tree, AppArmor profile and scripts, stripped executable and a start without a display"
