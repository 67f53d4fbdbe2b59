# The package's AppArmor profile and the maintainer scripts that install it, checked as far as a
# machine without AppArmor in its kernel can: sourced by check_package.sh after the package is
# unpacked.
#
#   check_apparmor DEB ROOT SCRATCH    (ROOT: the unpacked package; SCRATCH: a folder to work in)

check_apparmor() {
  local deb=$1 root=$2 scratch=$3
  local control=$scratch/control shipped=$root/usr/share/kestrona-desktop/apparmor/kestrona script
  dpkg-deb --control "$deb" "$control"
  for script in postinst postrm; do
    [ -x "$control/$script" ] || { fail "the package has no executable $script"; continue; }
    sh -n "$control/$script" || fail "$script is not valid shell"
  done
  [ -f "$shipped" ] || { fail "the package ships no AppArmor profile"; return; }
  grep -qE '^profile kestrona /usr/\{,local/\}bin/kestrona flags=\(unconfined\) \{' "$shipped" ||
    fail "the AppArmor profile does not attach to /usr/bin/kestrona, unconfined"
  grep -qxE '[[:space:]]*userns,' "$shipped" || fail "the AppArmor profile does not allow user namespaces"

  # This machine's parser (Debian 12's AppArmor 3) does not know the userns rule: everything else of
  # the profile must parse, and the package must leave the profile out rather than install one
  # that would break AppArmor.
  local target=$scratch/target
  mkdir -p "$target/etc/apparmor.d" "$target/usr/share/kestrona-desktop/apparmor"
  cp "$shipped" "$target/usr/share/kestrona-desktop/apparmor/kestrona"
  if command -v apparmor_parser > /dev/null; then
    grep -vE '^abi |^[[:space:]]*userns,' "$shipped" > "$scratch/without-userns"
    apparmor_parser --skip-kernel-load --skip-cache --quiet "$scratch/without-userns" 2> "$scratch/parser.err" ||
      fail "the AppArmor profile does not parse even without its userns rule: $(cat "$scratch/parser.err")"
    if ! apparmor_parser --skip-kernel-load --skip-cache --quiet "$shipped" > /dev/null 2>&1; then
      DPKG_ROOT=$target "$control/postinst" configure ||
        fail "postinst failed where the parser does not know the profile"
      [ ! -e "$target/etc/apparmor.d/kestrona" ] ||
        fail "postinst installed a profile that this system's AppArmor parser rejects"
    fi
  else
    fail "apparmor_parser is missing: scripts/setup.sh installs apparmor for this check"
  fi

  # A system whose parser knows the rule and whose AppArmor is active (Ubuntu 24.04): stand-ins
  # for the parser and aa-enabled record what the scripts ask of them.
  local tools=$scratch/tools log=$scratch/apparmor-calls
  mkdir -p "$tools"
  printf '#!/bin/sh\necho "apparmor_parser $*" >> %q\nexit 0\n' "$log" > "$tools/apparmor_parser"
  printf '#!/bin/sh\nexit 0\n' > "$tools/aa-enabled"
  chmod +x "$tools/apparmor_parser" "$tools/aa-enabled"
  : > "$log"
  PATH=$tools:$PATH DPKG_ROOT=$target "$control/postinst" configure || fail "postinst failed where AppArmor is active"
  cmp -s "$shipped" "$target/etc/apparmor.d/kestrona" || fail "postinst did not install the profile"
  [ "$(stat -c %a "$target/etc/apparmor.d/kestrona" 2> /dev/null)" = 644 ] || fail "the installed profile is not mode 0644"
  grep -q -- "--replace .*$target/etc/apparmor.d/kestrona" "$log" || fail "postinst did not load the profile"
  PATH=$tools:$PATH DPKG_ROOT=$target "$control/postrm" remove || fail "postrm failed"
  grep -q -- "--remove .*$target/etc/apparmor.d/kestrona" "$log" || fail "postrm did not unload the profile"
  [ ! -e "$target/etc/apparmor.d/kestrona" ] || fail "postrm left the profile behind"
}
