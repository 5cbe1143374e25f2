#!/usr/bin/env bash
# A private MariaDB server for the demo and the tests: its own data folder,
# socket and loopback port; never the system's server, never systemd.
#
#   scripts/dbserver.sh start   [--dir D] [--port P] [--no-tls]
#                                                      start (first start loads schema, accounts, demo data)
#   scripts/dbserver.sh stop    [--dir D]               stop it
#   scripts/dbserver.sh reset   [--dir D] [--port P]   reload schema and demo data into a running server
#   scripts/dbserver.sh status  [--dir D]               exit 0 when it answers
#   scripts/dbserver.sh env     [--dir D] [--port P]   print the ORVIN_TEST_DB_* variables
#
# Defaults: --dir .local/mariadb under the checkout, --port 23306.
# The server offers TLS with a self-signed certificate made on its first start
# (D/tls/server-cert.pem, which is also the CA file a client can verify it
# with); --no-tls starts it without.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmd=${1:-}
shift || true
dir="$here/.local/mariadb"
port=23306
tls=1
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --no-tls) tls=0; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
data="$dir/data"
sock="$dir/mysqld.sock"
pidf="$dir/mysqld.pid"
errlog="$dir/mysqld.err"
tlsdir="$dir/tls"

find_bin() {
  for b in "$@"; do
    if command -v "$b" >/dev/null 2>&1; then command -v "$b"; return; fi
    for p in /usr/sbin /usr/bin /usr/libexec; do
      if [ -x "$p/$b" ]; then echo "$p/$b"; return; fi
    done
  done
  echo "missing: $*" >&2; exit 1
}
MARIADBD=$(find_bin mariadbd mysqld)
INSTALL_DB=$(find_bin mariadb-install-db mysql_install_db)
ADMIN=$(find_bin mariadb-admin mysqladmin)
CLIENT=$(find_bin mariadb mysql)

as_root() { "$CLIENT" --no-defaults --socket="$sock" -uroot "$@"; }

running() { [ -S "$sock" ] && "$ADMIN" --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; }

load_data() {
  as_root < "$here/server/schema.sql"
  as_root < "$here/server/accounts.sql"
  as_root --default-character-set=utf8mb4 < "$here/server/demo.sql"
}

user_opt=()
if [ "$(id -u)" = 0 ]; then user_opt=(--user=root); fi

# A self-signed certificate for localhost and 127.0.0.1, made once. An EC key
# takes milliseconds where RSA would slow the first start; the key is readable
# by its owner only.
make_certificate() {
  if [ -s "$tlsdir/server-cert.pem" ] && [ -s "$tlsdir/server-key.pem" ]; then return; fi
  mkdir -p "$tlsdir"
  chmod 700 "$tlsdir"
  (
    umask 077
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
      -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
      -keyout "$tlsdir/server-key.pem" -out "$tlsdir/server-cert.pem" >"$tlsdir/openssl.log" 2>&1
  ) || { cat "$tlsdir/openssl.log" >&2; exit 1; }
  rm -f "$tlsdir/openssl.log"
  chmod 600 "$tlsdir/server-key.pem"
  chmod 644 "$tlsdir/server-cert.pem"
}

case "$cmd" in
  start)
    if running; then exit 0; fi
    fresh=0
    if [ ! -d "$data/mysql" ]; then
      rm -rf "$data"
      "$INSTALL_DB" --no-defaults "${user_opt[@]}" --datadir="$data" --auth-root-authentication-method=socket \
        --skip-test-db >"$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
      fresh=1
    fi
    tls_opt=()
    if [ "$tls" = 1 ]; then
      make_certificate
      tls_opt=(--ssl-cert="$tlsdir/server-cert.pem" --ssl-key="$tlsdir/server-key.pem")
    fi
    rm -f "$sock"
    nohup "$MARIADBD" --no-defaults "${user_opt[@]}" --datadir="$data" --socket="$sock" --port="$port" \
      --bind-address=127.0.0.1 --pid-file="$pidf" --log-error="$errlog" \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
      --innodb-buffer-pool-size=256M --innodb-flush-log-at-trx-commit=2 --skip-name-resolve \
      --max-connections=300 "${tls_opt[@]}" >/dev/null 2>&1 &
    for _ in $(seq 1 300); do
      if running; then break; fi
      sleep 0.1
    done
    if ! running; then echo "MariaDB did not start; see $errlog" >&2; tail -20 "$errlog" >&2; exit 1; fi
    if [ "$fresh" = 1 ]; then
      as_root -e "DELETE FROM mysql.global_priv WHERE User=''; FLUSH PRIVILEGES;" 2>/dev/null || true
      load_data
    fi
    echo "MariaDB on 127.0.0.1:$port (socket $sock)"
    ;;
  stop)
    if running; then "$ADMIN" --no-defaults --socket="$sock" -uroot shutdown; fi
    ;;
  reset)
    running || { echo "not running" >&2; exit 1; }
    as_root -e "DROP DATABASE IF EXISTS vorn_inhouse; DROP DATABASE IF EXISTS webhost;"
    load_data
    ;;
  status)
    running
    ;;
  env)
    echo "ORVIN_TEST_DB_PORT=$port"
    echo "ORVIN_TEST_DB_SOCKET=$sock"
    if [ -s "$tlsdir/server-cert.pem" ]; then echo "ORVIN_TEST_DB_CA=$tlsdir/server-cert.pem"; fi
    ;;
  *)
    sed -n '2,16p' "$0"; exit 2 ;;
esac
