#!/usr/bin/env bash
# Installs every Debian package the shell needs to build, run, test, fuzz and benchmark.
# Safe to run again: apt-get only installs what is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # libraries the shell links against
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libglib2.0-dev libglib2.0-dev-bin
  libbrotli-dev nlohmann-json3-dev libicu-dev libwayland-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # build-time asset tools: brotli for the splash page, rsvg-convert for the icon artwork,
  # icotool and png2icns for the packaging icon formats
  brotli librsvg2-bin icoutils icnsutils
  # end-to-end harness: virtual display, window manager, TLS, namespaces, stand-in server
  xvfb xauth openbox xdotool x11-utils openssl iproute2 util-linux ca-certificates python3
  # a private session bus for the cases of one instance per user
  dbus-daemon
  # the second desktop of the end-to-end cases: GNOME Shell on Wayland, headless, asked through
  # gdbus
  gnome-shell libglib2.0-bin
  # GNOME Shell's freedesktop notification service runs on gjs, which Debian's gnome-shell does not
  # pull in; the stand-in notification services of the end-to-end cases are gjs scripts too
  gjs
  # the failure page's text is read from the clipboard it was copied to
  xclip
  # the real desktop programs the shell drives
  xdg-utils desktop-file-utils
  # a spelling dictionary, so that spell checking is on when the shell runs here
  hunspell-en-us
  # packaging checks
  appstream
  # fuzzing
  clang-19 libclang-rt-19-dev
  # the check that the C++ lines a change touches follow .clang-format (scripts/check-format.sh)
  clang-format
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
