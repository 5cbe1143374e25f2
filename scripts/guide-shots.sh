#!/usr/bin/env bash
# Makes the screenshots of the user guide (docs/guide/*.png) from the demo
# data, on a private X server with a window manager, so that they follow the
# program:
#   scripts/guide-shots.sh [shot...]     all shots, or the ones named
# The program itself is installed into a staging folder and started through
# its desktop entry (as the desktop menu starts it); the other windows come
# from the demo programs of the tests. ORVIN_GUIDE_DISPLAY picks the display
# (default :63); ORVIN_SKIP_BUILD=1 uses the build as it stands.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
export ORVIN_BUILD_DIR=${ORVIN_BUILD_DIR:-$here/build}
build=$ORVIN_BUILD_DIR
[ "${ORVIN_SKIP_BUILD:-}" = 1 ] || bash scripts/build.sh -DORVIN_BUILD_TESTS=ON
bin="$build/bin"
work="$build/guide"
out="$here/docs/guide"
mkdir -p "$out"
wanted=("$@")

free_port() {
  local p=$1
  while (echo >"/dev/tcp/127.0.0.1/$p") 2>/dev/null; do p=$((p + 1)); done
  echo "$p"
}

# The demo: its database, print and mail servers and program folder, fresh
# (servers a broken run left behind are stopped first).
for server in smtp:smtpserver cups:printserver mariadb:dbserver update:updateserver; do
  bash "scripts/${server#*:}.sh" stop --dir "$work/demo/${server%%:*}" >/dev/null 2>&1 || true
done
rm -rf "$work"
mkdir -p "$work"
export ORVIN_DEMO_DIR="$work/demo"
export ORVIN_DEMO_DB_PORT=$(free_port 23406)
export ORVIN_DEMO_SMTP_PORT=$(free_port 32725)
export ORVIN_DEMO_UPDATE_PORT=$(free_port 32460)
stop_all() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  bash scripts/smtpserver.sh stop --dir "$ORVIN_DEMO_DIR/smtp" >/dev/null 2>&1 || true
  bash scripts/updateserver.sh stop --dir "$ORVIN_DEMO_DIR/update" >/dev/null 2>&1 || true
  bash scripts/printserver.sh stop --dir "$ORVIN_DEMO_DIR/cups" >/dev/null 2>&1 || true
  bash scripts/dbserver.sh stop --dir "$ORVIN_DEMO_DIR/mariadb" >/dev/null 2>&1 || true
}
trap stop_all EXIT
bash scripts/demo.sh --prepare >"$work/demo.log"
# shellcheck disable=SC1091
source "$ORVIN_DEMO_DIR/demo-home/demo.env"
# No request leaves this computer: the hosts of the sample site point at a
# closed loopback port.
python3 - "$ORVIN_ESTIMATE_HOME/site.ini" <<'PY'
import re, sys
path = sys.argv[1]
out, section = [], ""
for line in open(path, encoding="utf-8").read().splitlines():
    m = re.match(r"\[(.+)\]", line)
    if m:
        section = m.group(1)
    key = line.split("=", 1)[0]
    if section == "Hosts" and "=" in line and not line.startswith(";"):
        line = key + "=127.0.0.1:9"
    out.append(line)
open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")
PY
export XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The program as the package installs it.
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" >/dev/null
export PATH="$stage/usr/bin:$PATH"

# A private X server with a window manager, so that windows have their title bars.
display=${ORVIN_GUIDE_DISPLAY:-:63}
export DISPLAY=$display
Xvfb "$display" -screen 0 1280x800x24 -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1
unset QT_QPA_PLATFORM
# A session bus of its own: the sign-in asks it for the secret store at once
# instead of waiting for a bus that is not there.
eval "$(dbus-launch --sh-syntax)"

want() {
  [ ${#wanted[@]} -eq 0 ] && return 0
  local w
  for w in "${wanted[@]}"; do [ "$w" = "$1" ] && return 0; done
  return 1
}
# Waits until a visible window whose title matches appears; 20 s at most.
wait_window() {
  local i
  for i in $(seq 200); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "no window '$1' appeared" >&2
  return 1
}
# The screen without the background, around the windows shown.
capture() {
  sleep "${2:-1.5}"
  import -window root "$work/raw.png"
  convert "$work/raw.png" -bordercolor black -border 1 -fuzz 2% -trim +repage "$out/$1.png"
  echo "shot: docs/guide/$1.png"
}
# Starts a program, waits for its window, takes the shot and ends it.
shot() {
  local name=$1 title=$2
  shift 2
  want "$name" || return 0
  "$@" >"$work/$name.log" 2>&1 &
  app_pid=$!
  wait_window "$title"
  capture "$name"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

# 1, 2: the program started through its desktop entry: the sign-in, then the
# estimate list after the demo user signed in.
if want signin || want list || want listprint; then
  gio launch "$stage/usr/share/applications/orvin-estimate.desktop" >"$work/program.log" 2>&1 &
  wait_window "Frmlogin"
  app_pid=$(xdotool getwindowpid "$(xdotool search --onlyvisible --name Frmlogin | head -n 1)")
  want signin && capture signin
  xdotool type --delay 60 "demo1234"
  xdotool key Return
  wait_window "사내견적서 Ver"
  # Every estimate of the demo: 기간무시 (the list window opens maximized),
  # then 조회 F5.
  sleep 1
  xdotool mousemove 380 77 click 1
  xdotool key F5
  want list && capture list 2
  # 인쇄 F7: the list through the grid print preview.
  if want listprint; then
    xdotool key F7
    wait_window "미리보기"
    capture listprint 2
  fi
  kill "$app_pid" 2>/dev/null || true
  app_pid=
fi

shot editor "견적서" "$bin/estimate_editor_demo" kimsy --size 1000x740
shot preview "미리보기" "$bin/print_demo" preview
shot statement "미리보기" "$bin/print_demo" statement-preview
shot mail-signin "." "$bin/send_demo" login
shot mail "EMail" "$bin/send_demo" mail
shot mail-setup "." "$bin/send_demo" mailsetup
shot fax "팩스" "$bin/send_demo" fax
year=$(date +%Y)
shot stats "그래프" "$bin/estimate_stats_demo" --from "$year-01-01" --to "$year-12-31" --button 0 --values 1 \
  --size 1000x650
shot admin "." "$bin/admin_demo" list
shot admin-ledger "." "$bin/admin_demo" detail
