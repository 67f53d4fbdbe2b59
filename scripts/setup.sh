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
  # a screen reader's view of the page: the accessibility bus and its Python bindings; GTK 3's
  # Python bindings for the stand-in of the file manager that drags files onto the page
  at-spi2-core gir1.2-atspi-2.0 python3-gi gir1.2-gtk-3.0
  # the failure page's text is read from the clipboard it was copied to
  xclip
  # the real desktop programs the shell drives
  xdg-utils desktop-file-utils
  # a spelling dictionary, so that spell checking is on when the shell runs here
  hunspell-en-us
  # packaging checks; apparmor's parser checks the package's AppArmor profile
  appstream apparmor
  # the web engine's process sandbox (the engine's package depends on both; named because the
  # shell refuses to start without them)
  bubblewrap xdg-dbus-proxy
  # the shell's translations: xgettext keeps the template, msgfmt compiles the catalogues and
  # translates the launcher entry and the metainfo (gettext); the locales of the languages the
  # tests run the shell in (locales, generated below)
  gettext locales
  # a screen reader's view of the shell in the end-to-end cases: the accessibility bus, and the
  # system Python's AT-SPI bindings that read the tree through it
  at-spi2-core gir1.2-atspi-2.0 python3-gi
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

# The locales the tests run the shell in: the C library applies a language only when its locale
# exists. Generated once; a later run finds them and does nothing.
test_locales=(de_DE fr_FR es_ES it_IT pt_BR pl_PL ja_JP zh_CN ar_EG en_US sv_SE)
available=$(locale -a 2> /dev/null | tr 'A-Z' 'a-z')
wanted=()
for l in "${test_locales[@]}"; do
  grep -qxF "$(tr 'A-Z' 'a-z' <<< "$l.utf8")" <<< "$available" || wanted+=("$l")
done
if [ "${#wanted[@]}" -gt 0 ]; then
  for l in "${wanted[@]}"; do
    # Enabled in /etc/locale.gen (uncommented, or added when the file lacks it), so that a later
    # locale-gen keeps it.
    if grep -qE "^# *$l\.UTF-8 UTF-8" /etc/locale.gen 2> /dev/null; then
      $SUDO sed -i -E "s/^# *($l\.UTF-8 UTF-8)/\1/" /etc/locale.gen
    elif ! grep -qE "^$l\.UTF-8 UTF-8" /etc/locale.gen 2> /dev/null; then
      echo "$l.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen > /dev/null
    fi
  done
  $SUDO locale-gen
fi
