#!/usr/bin/env bash
# Builds the Debian package into <build>/package (build/ or $ORVIN_BUILD_DIR).
#   scripts/package.sh           build orvin-estimate_<version>_<arch>.deb
#   scripts/package.sh --check   also: lintian (no errors), install it on this
#                                computer, run the desktop entries' commands
#                                with --version, check who may read the
#                                deployment files, sign a user of the program's
#                                group in to a demo database, see the
#                                administration refuse a user outside its
#                                group, remove the package again and make sure
#                                nothing of it is left (root only; the package
#                                must not be installed already)
# The sign-in runs on a private X server (ORVIN_PACKAGE_DISPLAY, default :71)
# against a private database (ORVIN_PACKAGE_DB_PORT, default 31306).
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


# Who reads the deployment files: root and the program's group site.ini, root
# and the administrators' group admin.ini; neither comes with a password.
site=/etc/orvin-estimate
for spec in "site.ini root:orvin-estimate 640" "admin.ini root:orvin-estimate-admin 640"; do
  read -r file owner mode <<<"$spec"
  actual=$(stat -c '%U:%G %a' "$site/$file")
  [ "$actual" = "$owner $mode" ] || fail "$site/$file is $actual, not $owner $mode"
  if grep -Eq '^Password=.+' "$site/$file"; then fail "$site/$file comes with a password"; fi
  if runuser -u nobody -- cat "$site/$file" >/dev/null 2>&1; then fail "nobody can read $site/$file"; fi
done
echo "deployment files: site.ini root:orvin-estimate 0640, admin.ini root:orvin-estimate-admin 0640, no passwords; nobody reads neither"

# A member of staff in the program's group, on a private X server and a demo
# database, as the administrator has set the computer up.
dbport=${ORVIN_PACKAGE_DB_PORT:-31306}
display=${ORVIN_PACKAGE_DISPLAY:-:71}
check="$out/check"
rm -rf "$check"
mkdir -p "$check"
staff="orvchk$$"
pids=()
# Each started in a session of its own, ended with all it started.
stop_check() {
  local pid
  for pid in "${pids[@]}"; do kill -- -"$pid" 2>/dev/null || true; done
  pids=()
  userdel -r -f "$staff" >/dev/null 2>&1 || true
  bash scripts/dbserver.sh stop --dir "$check/db" >/dev/null 2>&1 || true
}
trap 'stop_check; removed || true' EXIT
bash scripts/dbserver.sh start --dir "$check/db" --port "$dbport" >"$check/db.log" 2>&1 \
  || { cat "$check/db.log"; fail "the demo database did not start"; }
mac=$(python3 scripts/adapter-address.py)
[ -n "$mac" ] || fail "no network adapter to register this computer with"
mariadb --no-defaults --socket="$check/db/mysqld.sock" -uroot vorn_inhouse -e \
  "DELETE FROM user_mac WHERE mac_addr = '$mac'; INSERT INTO user_mac (user_id, mac_addr, block, memo) VALUES ('kimsy', '$mac', 0, 'package check');"
# The sample accounts of the demo database, as an administrator fills them in.
python3 - config/site.ini "$site/site.ini" "$dbport" <<'PY'
import re, sys
sample, target, port = sys.argv[1], sys.argv[2], sys.argv[3]
def sections(text):
    out, section = {}, ""
    for line in text.splitlines():
        m = re.match(r"\[(.+)\]", line)
        if m:
            section = m.group(1)
        elif "=" in line and not line.startswith(";"):
            key, value = line.split("=", 1)
            out[(section, key)] = value
    return out
values = sections(open(sample, encoding="utf-8").read())
lines, section = [], ""
for line in open(target, encoding="utf-8").read().splitlines():
    m = re.match(r"\[(.+)\]", line)
    if m:
        section = m.group(1)
    key = line.split("=", 1)[0]
    if section in ("InhouseDB", "WebDB") and key == "Password":
        line = key + "=" + values[(section, key)]
    if section in ("InhouseDB", "WebDB") and key == "Port":
        line = key + "=" + port
    if section == "Hosts" and key == "AddressChecker":
        line = key + "=127.0.0.1:1"
    lines.append(line)
open(target, "w", encoding="utf-8").write("\n".join(lines) + "\n")
PY
[ "$(stat -c '%U:%G %a' "$site/site.ini")" = "root:orvin-estimate 640" ] || fail "editing site.ini changed its rights"
useradd -m -s /bin/sh -G orvin-estimate "$staff"
staff_home=$(getent passwd "$staff" | cut -d: -f6)

setsid Xvfb "$display" -screen 0 1280x800x24 -ac -nolisten tcp >"$check/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display setsid openbox >"$check/openbox.log" 2>&1 &
pids+=($!)
sleep 1
as_staff() {
  exec setsid runuser -u "$staff" -- env -i HOME="$staff_home" USER="$staff" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    DISPLAY="$display" dbus-run-session -- "$@"
}
wait_window() {
  local i
  for i in $(seq 300); do
    DISPLAY=$display xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
as_staff orvin-estimate >"$check/program.log" 2>&1 &
pids+=($!)
wait_window Frmlogin || { cat "$check/program.log"; fail "no sign-in window for a member of orvin-estimate"; }
DISPLAY=$display xdotool search --onlyvisible --name Frmlogin windowactivate --sync >/dev/null 2>&1 || true
DISPLAY=$display xdotool type --delay 60 demo1234
DISPLAY=$display xdotool key Return
wait_window "사내견적서 Ver" || { cat "$check/program.log"; fail "the member of orvin-estimate was not signed in"; }
echo "a member of orvin-estimate ($staff) started the program and signed in to the demo database as kimsy"
kill -- -"${pids[-1]}" 2>/dev/null || true

# The administration for the same user, who is outside the administrators' group.
as_staff orvin-estimate --admin >"$check/admin.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do grep -q 'orvin-estimate-admin' "$check/admin.log" && break; sleep 0.1; done
grep -q '설정 파일을 읽을 권한이 없어' "$check/admin.log" && grep -q "'orvin-estimate-admin' 그룹" "$check/admin.log" \
  || { cat "$check/admin.log"; fail "the administration did not refuse a user outside orvin-estimate-admin"; }
wait_window OrvinEstimate || fail "the refusal was not shown"
echo "the administration refused $staff: $(grep -m 1 '설정 파일' "$check/admin.log") $(grep -m 1 '그룹' "$check/admin.log")"
kill -- -"${pids[-1]}" 2>/dev/null || true

trap - EXIT
stop_check
removed || fail "removing failed"
[ -z "$(dpkg-statoverride --list '/etc/orvin-estimate/*')" ] || fail "the rights of the deployment files outlived the purge"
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
