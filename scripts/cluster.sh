#!/usr/bin/env bash
# A private three-node MariaDB Galera cluster on loopback for the tests and
# benchmarks: its own data folders, sockets and ports; never the system's
# server, never systemd.
#
#   scripts/cluster.sh start   [--dir D] [--base P]  start all three nodes (the first start loads
#                                                    schema and accounts) and wait until each is Synced
#   scripts/cluster.sh stop    [--dir D]             stop every node
#   scripts/cluster.sh remove  [--dir D]             stop every node and delete the nodes' folders
#   scripts/cluster.sh kill N  [--dir D]             SIGKILL node N (1-3)
#   scripts/cluster.sh restart N [--dir D] [--base P] recover node N's position and start it again,
#                                                    so that it rejoins by IST; wait until Synced
#   scripts/cluster.sh status  [--dir D]             one line per node; exit 0 when all three are Synced
#   scripts/cluster.sh env     [--dir D] [--base P]  print the ORVIN_TEST_CLUSTER_* variables
#                                                    (host, client ports, root sockets; the accounts
#                                                    are those of server/accounts.sql)
#
# Defaults: --dir .local/cluster under the checkout, --base 24306. Node N
# (1-3) takes client port P+N-1, group port P+10+N-1, IST port P+20+N-1 and
# SST port P+30+N-1. Started as root, the nodes run as the mysql account
# (in /var/tmp, linked from D, when that account cannot enter D):
# the rsync state transfer refuses to run as root. The state transfer runs
# without TLS, which is only acceptable because every port is on 127.0.0.1.
set -euo pipefail
shopt -s inherit_errexit

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmd=${1:-}
shift || true
node_arg=""
case "$cmd" in
  kill|restart) node_arg=${1:-}; shift || true ;;
esac
dir="$here/.local/cluster"
base=24306
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    --base) base=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
if [ $((base + 39)) -ge 32768 ]; then echo "--base must leave its ports below 32768" >&2; exit 2; fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
# How long one node may take to come up (a state transfer included).
wait_s=${ORVIN_CLUSTER_WAIT:-60}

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
CLIENT=$(find_bin mariadb mysql)
PROVIDER=/usr/lib/galera/libgalera_smm.so
[ -f "$PROVIDER" ] || { echo "missing: $PROVIDER (Debian package galera-4)" >&2; exit 1; }

user_opt=()
run_as=$(id -un)
if [ "$(id -u)" = 0 ]; then user_opt=(--user=mysql); run_as=mysql; fi

# The nodes run as mysql, which must be able to enter their folders. A folder
# asked for below one that account cannot enter (a private temporary folder,
# say) keeps only links: the nodes live in a folder of their own in /var/tmp,
# named after the folder asked for, and the servers are given its real paths.
nodes_home=$dir
if [ "$run_as" = mysql ] && ! runuser -u mysql -- test -x "$dir"; then
  nodes_home=/var/tmp/orvin-cluster-$(printf '%s' "$dir" | md5sum | cut -c1-16)
  mkdir -p "$nodes_home"
  chmod 755 "$nodes_home"
  for n in 1 2 3; do
    mkdir -p "$nodes_home/node$n"
    [ -L "$dir/node$n" ] || { rm -rf "$dir/node$n"; ln -s "$nodes_home/node$n" "$dir/node$n"; }
  done
fi
node_dir() { echo "$nodes_home/node$1"; }
sock() { echo "$(node_dir "$1")/mysqld.sock"; }
pidf() { echo "$(node_dir "$1")/mysqld.pid"; }
errlog() { echo "$(node_dir "$1")/mysqld.err"; }
cnf() { echo "$(node_dir "$1")/my.cnf"; }
client_port() { echo $((base + $1 - 1)); }
group_port() { echo $((base + 10 + $1 - 1)); }
ist_port() { echo $((base + 20 + $1 - 1)); }
sst_port() { echo $((base + 30 + $1 - 1)); }

as_root() { local n=$1; shift; "$CLIENT" --no-defaults --socket="$(sock "$n")" -uroot "$@"; }
# One status value of node N, empty when it does not answer.
wsrep_value() {
  as_root "$1" -N -B --connect-timeout=2 -e "SHOW GLOBAL STATUS LIKE '$2'" 2>/dev/null | cut -f2 || true
}

# The pid of node N's server when it runs (its pid file and its own data
# folder on the command line, so that a reused pid is never taken for it).
node_pid() {
  local f pid
  f=$(pidf "$1")
  [ -s "$f" ] || return 1
  pid=$(cat "$f")
  [ -r "/proc/$pid/cmdline" ] || return 1
  tr '\0' ' ' < "/proc/$pid/cmdline" | grep -qF -- "--defaults-file=$(cnf "$1")" || return 1
  echo "$pid"
}

write_config() {
  local n=$1 d
  d=$(node_dir "$n")
  cat > "$(cnf "$n")" <<EOF
[mysqld]
datadir=$d/data
socket=$d/mysqld.sock
pid-file=$d/mysqld.pid
log-error=$d/mysqld.err
port=$(client_port "$n")
bind-address=127.0.0.1
skip-name-resolve
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
max-connections=300
innodb-buffer-pool-size=128M
innodb-log-file-size=48M
innodb-flush-log-at-trx-commit=2
binlog_format=ROW
innodb_autoinc_lock_mode=2
default_storage_engine=InnoDB
wsrep_on=ON
wsrep_provider=$PROVIDER
wsrep_cluster_name=orvin_test
wsrep_cluster_address=gcomm://127.0.0.1:$(group_port 1),127.0.0.1:$(group_port 2),127.0.0.1:$(group_port 3)
wsrep_node_name=node$n
wsrep_node_address=127.0.0.1:$(group_port "$n")
wsrep_node_incoming_address=127.0.0.1:$(client_port "$n")
wsrep_provider_options="gmcast.listen_addr=tcp://127.0.0.1:$(group_port "$n");ist.recv_addr=127.0.0.1:$(ist_port "$n");gcache.size=64M;evs.suspect_timeout=PT3S;evs.inactive_timeout=PT6S"
wsrep_sst_method=rsync
wsrep_sst_receive_address=127.0.0.1:$(sst_port "$n")
wsrep_slave_threads=2
EOF
}

fail_node() {
  echo "node $1 did not come up within ${wait_s} s: $2; the end of $(errlog "$1"):" >&2
  tail -25 "$(errlog "$1")" >&2 2>/dev/null || true
  exit 1
}

# Stops node N: a clean shutdown first, SIGKILL when it does not end in time.
stop_node() {
  local n=$1 pid
  pid=$(node_pid "$n") || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 $((wait_s * 5))); do
    [ -d "/proc/$pid" ] || break
    sleep 0.2
  done
  if [ -d "/proc/$pid" ]; then
    echo "node $n did not stop within ${wait_s} s; killing it" >&2
    kill -KILL "$pid" 2>/dev/null || true
    while [ -d "/proc/$pid" ]; do sleep 0.1; done
  fi
  rm -f "$(sock "$n")" "$(pidf "$n")"
}

# A port that answers belongs to someone else (this folder's nodes are stopped
# before their ports are checked).
check_ports() {
  local n=$1 p
  for p in "$(client_port "$n")" "$(group_port "$n")" "$(ist_port "$n")" "$(sst_port "$n")"; do
    if (echo > "/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "port $p (node $n) is in use by another program; choose another --base" >&2
      exit 1
    fi
  done
}

grastate() { echo "$(node_dir "$1")/data/grastate.dat"; }
grastate_seqno() { sed -n 's/^seqno: *//p' "$(grastate "$1")" 2>/dev/null || true; }

# The position node N reached, read from its storage engine (after a crash
# grastate.dat says seqno -1). Prints uuid:seqno.
recover_position() {
  local n=$1 log pos
  log="$(node_dir "$n")/recover.log"
  rm -f "$log"
  timeout "$wait_s" "$MARIADBD" --defaults-file="$(cnf "$n")" "${user_opt[@]}" --wsrep-recover \
    --log-error="$log" >/dev/null 2>&1 || true
  pos=$(sed -n 's/.*WSREP: Recovered position: *\([0-9a-f-]*:-\{0,1\}[0-9]*\).*/\1/p' "$log" 2>/dev/null | tail -n 1)
  if [ -z "$pos" ]; then
    echo "node $n: no position recovered; the end of $log:" >&2
    tail -20 "$log" >&2 2>/dev/null || true
    exit 1
  fi
  echo "$pos"
}

# Starts node N and waits until it is Synced. BOOT=1 starts a new cluster
# from it.
start_node() {
  local n=$1 boot=${2:-0} d pos pos_opt=() boot_opt=() pid state seqno
  d=$(node_dir "$n")
  check_ports "$n"
  mkdir -p "$d/data"
  write_config "$n"
  if [ "$run_as" = mysql ]; then chown -R mysql:mysql "$d"; fi
  seqno=$(grastate_seqno "$n")
  if [ "$seqno" = "-1" ]; then
    # Killed earlier: its last committed position lies in InnoDB only. Starting
    # from it lets the node catch up by IST instead of copying every file.
    pos=$(recover_position "$n") || exit 1
    pos_opt=(--wsrep-start-position="$pos")
  fi
  if [ "$boot" = 1 ]; then boot_opt=(--wsrep-new-cluster); fi
  rm -f "$(sock "$n")" "$(pidf "$n")"
  nohup "$MARIADBD" --defaults-file="$(cnf "$n")" "${user_opt[@]}" "${boot_opt[@]}" "${pos_opt[@]}" \
    >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 $((wait_s * 5))); do
    [ -d "/proc/$pid" ] || fail_node "$n" "the server ended"
    state=$(wsrep_value "$n" wsrep_local_state_comment)
    if [ "$state" = Synced ] && [ "$(wsrep_value "$n" wsrep_ready)" = ON ]; then return 0; fi
    sleep 0.2
  done
  kill -KILL "$pid" 2>/dev/null || true
  fail_node "$n" "state ${state:-none}"
}

# The node to start a new cluster from after all were stopped: the one that
# Galera marked safe to start from (the last to stop cleanly), else the one
# with the most recent position.
bootstrap_node() {
  local n best=1 best_seqno=-2 pos s
  for n in 1 2 3; do
    if grep -q '^safe_to_bootstrap: *1' "$(grastate "$n")" 2>/dev/null; then echo "$n"; return; fi
  done
  for n in 1 2 3; do
    [ -f "$(grastate "$n")" ] || continue
    s=$(grastate_seqno "$n")
    if [ "$s" = "-1" ]; then
      pos=$(recover_position "$n") || exit 1
      s=${pos##*:}
    fi
    if [ "$s" -gt "$best_seqno" ]; then best=$n; best_seqno=$s; fi
  done
  sed -i 's/^safe_to_bootstrap:.*/safe_to_bootstrap: 1/' "$(grastate "$best")" 2>/dev/null || true
  echo "$best"
}

check_node_arg() {
  case "$node_arg" in
    1|2|3) ;;
    *) echo "usage: scripts/cluster.sh $cmd N (N = 1, 2 or 3)" >&2; exit 2 ;;
  esac
}

case "$cmd" in
  start)
    # A node left running by an earlier run would hold its ports and its data.
    for n in 3 2 1; do stop_node "$n"; done
    fresh=0
    if [ ! -d "$(node_dir 1)/data/mysql" ]; then
      rm -rf "$(node_dir 1)" "$(node_dir 2)" "$(node_dir 3)"
      mkdir -p "$(node_dir 1)/data"
      "$(find_bin mariadb-install-db mysql_install_db)" --no-defaults "${user_opt[@]}" \
        --datadir="$(node_dir 1)/data" --auth-root-authentication-method=socket --skip-test-db \
        >"$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
      fresh=1
      first=1
    else
      first=$(bootstrap_node) || exit 1
    fi
    start_node "$first" 1
    if [ "$fresh" = 1 ]; then
      # Loaded once, on the first node; the others receive it with their
      # first state transfer.
      as_root 1 -e "DELETE FROM mysql.global_priv WHERE User=''; FLUSH PRIVILEGES;"
      as_root 1 < "$here/server/schema.sql"
      as_root 1 < "$here/server/accounts.sql"
    fi
    for n in 1 2 3; do
      if [ "$n" != "$first" ]; then start_node "$n"; fi
    done
    size=$(wsrep_value 1 wsrep_cluster_size)
    if [ "$size" != 3 ]; then echo "cluster size is ${size:-unknown}, not 3" >&2; exit 1; fi
    echo "Galera cluster on 127.0.0.1:$(client_port 1),$(client_port 2),$(client_port 3)"
    ;;
  stop)
    # The last node to stop is the one a later start begins with.
    for n in 3 2 1; do stop_node "$n"; done
    ;;
  remove)
    for n in 3 2 1; do stop_node "$n"; done
    rm -rf "$(node_dir 1)" "$(node_dir 2)" "$(node_dir 3)"
    if [ "$nodes_home" != "$dir" ]; then rm -rf "$nodes_home" "$dir/node1" "$dir/node2" "$dir/node3"; fi
    ;;
  kill)
    check_node_arg
    pid=$(node_pid "$node_arg") || { echo "node $node_arg is not running" >&2; exit 1; }
    kill -KILL "$pid"
    while [ -d "/proc/$pid" ]; do sleep 0.1; done
    ;;
  restart)
    check_node_arg
    stop_node "$node_arg"
    start_node "$node_arg"
    echo "node $node_arg Synced; cluster size $(wsrep_value "$node_arg" wsrep_cluster_size)"
    ;;
  status)
    all=0
    for n in 1 2 3; do
      if node_pid "$n" >/dev/null; then
        state=$(wsrep_value "$n" wsrep_local_state_comment)
        echo "node $n: 127.0.0.1:$(client_port "$n") ${state:-not answering}, cluster size $(wsrep_value "$n" wsrep_cluster_size)"
      else
        state=""
        echo "node $n: stopped"
      fi
      [ "$state" = Synced ] || all=1
    done
    exit "$all"
    ;;
  env)
    echo "ORVIN_TEST_CLUSTER_HOST=127.0.0.1"
    echo "ORVIN_TEST_CLUSTER_PORTS=$(client_port 1),$(client_port 2),$(client_port 3)"
    for n in 1 2 3; do
      echo "ORVIN_TEST_CLUSTER_PORT$n=$(client_port "$n")"
      echo "ORVIN_TEST_CLUSTER_SOCKET$n=$(sock "$n")"
    done
    ;;
  *)
    sed -n '2,23p' "$0"; exit 2 ;;
esac
