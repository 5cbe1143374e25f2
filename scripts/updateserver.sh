#!/usr/bin/env bash
# A private address checker and update server on loopback for the demo and the
# deployment tests. It answers the server list at
# /serverinfo/server-address-checker.php and serves the update folder
# /download/자동업데이트_v1/ with the companion programs of a build, each
# signed with a release key of its own (made with signify at the first start,
# kept in D/key; the secret half never leaves that folder).
#
#   scripts/updateserver.sh start [--dir D] [--port P] [--bin B]  publish B's companions and start
#   scripts/updateserver.sh stop  [--dir D]                       stop it
#   scripts/updateserver.sh env   [--dir D] [--port P]            print ORVIN_UPDATE_URL and ORVIN_UPDATE_PUBLIC_KEY
#
# Defaults: --dir .local/update under the checkout, --port 32680, --bin
# build/bin. The list names this server as "자동업데이트_런처" and the demo
# sender as "메일발신주소"; a program pointed at it ([Hosts] AddressChecker and
# Update = ORVIN_UPDATE_URL, [Deploy] PublicKey = ORVIN_UPDATE_PUBLIC_KEY)
# refreshes its list and installs the companions it verified.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmd=${1:-}
shift || true
dir="$here/.local/update"
port=32680
bin="$here/build/bin"
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
pidf="$dir/httpd.pid"
log="$dir/httpd.log"
root="$dir/www"
folder="$root/download/자동업데이트_v1"

running() { [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null; }

key() {
  if [ ! -f "$dir/key/release.sec" ]; then
    mkdir -p "$dir/key"
    chmod 700 "$dir/key"
    signify-openbsd -G -n -c "OrvinEstimate demo release key" -p "$dir/key/release.pub" -s "$dir/key/release.sec"
  fi
  public_key=$(sed -n 2p "$dir/key/release.pub")
}

publish() {
  mkdir -p "$folder" "$root/serverinfo"
  for tool in AutoVersionCheckerV1 filechanger; do
    if [ ! -x "$bin/$tool" ]; then echo "$bin/$tool is missing: build first" >&2; exit 1; fi
    cp "$bin/$tool" "$folder/$tool"
  done
  # Each program with its signature, its signed manifest (name, release,
  # digest) and its release number.
  bash "$here/scripts/sign-release.sh" -s "$dir/key/release.sec" \
    "$folder/AutoVersionCheckerV1" "$folder/filechanger" >/dev/null
  # The release number is the last part of the version the checker prints.
  release=$("$folder/AutoVersionCheckerV1" --version | awk '{print $NF}' | awk -F. '{print $NF}')
  printf '%s' "$release" > "$folder/OrvinEstimate_lastver.txt"
  cat > "$root/serverinfo/server-address-checker.php" <<JSON
{"success": true, "data": {"ver": "1", "servers": [
  {"name": "자동업데이트_런처", "host": "http://127.0.0.1:$port"},
  {"name": "메일발신주소", "host": "estimate@orvinsoft.example"}
]}}
JSON
}

case "$cmd" in
  start)
    key
    publish
    if running; then exit 0; fi
    nohup /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$root" "$port" >"$log" 2>&1 &
    echo $! > "$pidf"
    for _ in $(seq 1 100); do
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
      if ! running; then break; fi
      sleep 0.1
    done
    if ! running; then echo "update server did not start; see $log" >&2; tail -20 "$log" >&2; exit 1; fi
    echo "address checker and update server on http://127.0.0.1:$port"
    ;;
  stop)
    if running; then
      pid=$(cat "$pidf")
      kill "$pid"
      for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$pidf"
    ;;
  env)
    key >/dev/null
    echo "ORVIN_UPDATE_URL=http://127.0.0.1:$port"
    echo "ORVIN_UPDATE_PUBLIC_KEY=$public_key"
    ;;
  *)
    sed -n '2,17p' "$0"; exit 2 ;;
esac
