#!/usr/bin/env bash
# A private SMTP server on loopback for the tests and the demo (scripts/smtpserver.py).
#
#   scripts/smtpserver.sh start [--dir D] [--port P]   start it (P: STARTTLS + AUTH, P+1: no TLS)
#   scripts/smtpserver.sh stop  [--dir D]              stop it
#   scripts/smtpserver.sh env   [--dir D] [--port P]   print the ORVIN_TEST_SMTP_* variables
#
# Defaults: --dir .local/smtp under the checkout, --port 32525. The account is
# made at the first start and kept in D/account (readable by the owner only).
# Received messages are kept in D/mail; the certificate is D/cert.pem.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmd=${1:-}
shift || true
dir="$here/.local/smtp"
port=32525
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
pidf="$dir/smtpd.pid"
log="$dir/smtpd.log"

running() { [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null; }

account() {
  if [ ! -f "$dir/account" ]; then
    (umask 077; printf 'orvin-mail\n%s\n' "$(head -c 12 /dev/urandom | base64 | tr -d '/+=')" > "$dir/account")
  fi
  ORVIN_SMTP_USER=$(sed -n 1p "$dir/account")
  ORVIN_SMTP_PASSWORD=$(sed -n 2p "$dir/account")
}

case "$cmd" in
  start)
    if running; then exit 0; fi
    account
    rm -f "$dir/ready"
    ORVIN_SMTP_USER=$ORVIN_SMTP_USER ORVIN_SMTP_PASSWORD=$ORVIN_SMTP_PASSWORD \
      nohup /usr/bin/python3 "$here/scripts/smtpserver.py" --dir "$dir" --port "$port" \
      --plain-port $((port + 1)) >"$log" 2>&1 &
    echo $! > "$pidf"
    for _ in $(seq 1 100); do
      if [ -f "$dir/ready" ]; then break; fi
      if ! running; then break; fi
      sleep 0.1
    done
    if [ ! -f "$dir/ready" ]; then echo "SMTP server did not start; see $log" >&2; tail -20 "$log" >&2; exit 1; fi
    echo "SMTP on 127.0.0.1:$port (STARTTLS) and :$((port + 1)) (plain), mail in $dir/mail"
    ;;
  stop)
    if running; then
      pid=$(cat "$pidf")
      kill "$pid"
      for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$pidf" "$dir/ready"
    ;;
  env)
    account
    echo "ORVIN_TEST_SMTP_PORT=$port"
    echo "ORVIN_TEST_SMTP_PLAIN_PORT=$((port + 1))"
    echo "ORVIN_TEST_SMTP_DIR=$dir/mail"
    echo "ORVIN_TEST_SMTP_CA=$dir/cert.pem"
    echo "ORVIN_TEST_SMTP_USER=$ORVIN_SMTP_USER"
    echo "ORVIN_TEST_SMTP_PASSWORD=$ORVIN_SMTP_PASSWORD"
    ;;
  *)
    sed -n '2,11p' "$0"; exit 2 ;;
esac
