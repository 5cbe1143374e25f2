#!/usr/bin/env bash
# Builds the Debian package into <build>/package (build/ or $ORVIN_BUILD_DIR).
#   scripts/package.sh           build orvin-estimate_<version>_<arch>.deb
#   scripts/package.sh --check   also: lintian (no errors), install it on this
#                                computer, run the desktop entries' commands
#                                with --version, remove it again and make sure
#                                nothing of it is left (root only; the package
#                                must not be installed already)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
check=0
[ "${1:-}" = "--check" ] && check=1
export ORVIN_BUILD_DIR=${ORVIN_BUILD_DIR:-$here/build}
build=$ORVIN_BUILD_DIR
bash scripts/build.sh -DCMAKE_INSTALL_PREFIX=/usr
out="$build/package"
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 || { cat "$out.log"; exit 1; }
deb=$(ls "$out"/orvin-estimate_*.deb)
echo "package: $deb"
[ "$check" = 1 ] || exit 0

if [ "$(id -u)" != 0 ]; then
  echo "package check: installing needs root; skipped"
  exit 0
fi
fail() { echo "package check: $*" >&2; exit 1; }
name=orvin-estimate
version=$(dpkg-deb -f "$deb" Version)
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'installed'; then
  fail "$name is installed on this computer already; remove it first (apt-get purge $name)"
fi

# Lintian: errors fail the check, warnings are listed.
lintian --fail-on error --display-info "$deb" >"$out/lintian.txt" 2>&1 || { cat "$out/lintian.txt"; fail "lintian reports errors"; }
echo "lintian: $(grep -c '^E:' "$out/lintian.txt" || true) errors, $(grep -c '^W:' "$out/lintian.txt" || true) warnings"
grep -E '^[EW]:' "$out/lintian.txt" || true
for entry in "$out"/_CPack_Packages/*/DEB/*/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$(basename "$entry") is not valid"
done

# Everything the package puts down, to look for after its removal.
mapfile -t paths < <(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^/$')
removed() {
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=300 purge -y -q "$name" >"$out/purge.log" 2>&1 || { cat "$out/purge.log"; return 1; }
}
trap 'removed || true' EXIT
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "$deb" >"$out/install.log" 2>&1 \
  || { cat "$out/install.log"; fail "installing failed"; }
echo "installed $name $version"

# The menu's commands, as the desktop runs them (field codes dropped).
for entry in /usr/share/applications/$name.desktop /usr/share/applications/$name-admin.desktop; do
  [ -f "$entry" ] || fail "$entry is missing"
  exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n 1 | sed -E 's/ ?%[fFuUick]//g')
  read -r -a command <<<"$exec_line"
  answer=$(env -i PATH=/usr/bin:/bin HOME=/nonexistent "${command[@]}" --version)
  echo "$(basename "$entry"): '$exec_line --version' -> $answer"
  [ "$answer" = "OrvinEstimate $version" ] || fail "$(basename "$entry") answers '$answer', not 'OrvinEstimate $version'"
done
[ -f /etc/orvin-estimate/site.ini ] || fail "/etc/orvin-estimate/site.ini is missing"
[ -f /usr/lib/orvin-estimate/installed.ini ] || fail "installed.ini is missing"
[ -f /usr/share/icons/hicolor/48x48/apps/$name.png ] || fail "the icon is missing"
man -w "$name" >/dev/null 2>&1 || [ -f /usr/share/man/man1/$name.1.gz ] || fail "the manual page is missing"

trap - EXIT
removed || fail "removing failed"
left=()
for p in "${paths[@]}"; do
  if [ -d "$p" ] && [ ! -L "$p" ]; then
    # Shared folders stay; the package's own go with it.
    case "$p" in */$name|*/$name/*) left+=("$p") ;; esac
    continue
  fi
  if [ -e "$p" ] || [ -L "$p" ]; then left+=("$p"); fi
done
[ ${#left[@]} -eq 0 ] || fail "left behind after removal: ${left[*]}"
echo "removed $name: nothing of it is left"
