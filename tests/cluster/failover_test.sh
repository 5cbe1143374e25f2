#!/usr/bin/env bash
# A three-node cluster through scripts/cluster.sh: a write on one node is read
# on another, a node killed with SIGKILL misses a write and catches up by an
# incremental transfer (not a full copy), and all nodes end with equal tables.
#
#   failover_test.sh SOURCE_DIR WORK_DIR [NODES_TESTS]
# NODES_TESTS: the program's connection on the running cluster (a gtest binary).
set -euo pipefail
src=$1
work=$2
nodes_tests=${3:-}
cluster() { bash "$src/scripts/cluster.sh" "$@" --dir "$work"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/rejoin.sh"

# A node left over from an aborted run is stopped by its pid file, then its
# folder goes.
cluster stop || true
rm -rf "$work"
mkdir -p "$work"
chmod 755 "$work"
trap 'cluster stop || true' EXIT

# Twelve free loopback ports (client, group, IST, SST for each node).
base=24306
free() {
  local p
  for off in 0 1 2 10 11 12 20 21 22 30 31 32; do
    p=$((base + off))
    if (echo > "/dev/tcp/127.0.0.1/$p") 2>/dev/null; then return 1; fi
  done
}
until free; do
  base=$((base + 40))
  [ $((base + 39)) -lt 32768 ] || fail "no free ports below 32768"
done

# The sales account of the sample site, over TCP: proves the accounts and the
# schema reached every node.
ini() { sed -n "/^\[InhouseDB\]/,/^\[/s/^$1=//p" "$src/config/site.ini" | tr -d '\r'; }
user=$(ini User)
pass=$(ini Password)
db=$(ini Database)
port() { echo $((base + $1 - 1)); }
sql() {
  local n=$1; shift
  MYSQL_PWD=$pass mariadb --no-defaults -h 127.0.0.1 -P "$(port "$n")" -u "$user" -N -B "$db" -e "$*"
}
# Writes go through the node's administrator over its socket: the sales
# account may not write the settings table.
write_sql() {
  local n=$1; shift
  mariadb --no-defaults --socket="$work/node$n/mysqld.sock" -uroot -N -B "$db" -e "$*"
}
# Reads that wait until the node has applied every write it knows of.
synced_sql() { local n=$1; shift; sql "$n" "SET SESSION wsrep_sync_wait=1; $*"; }

t0=$SECONDS
cluster start --base "$base"
echo "started in $((SECONDS - t0)) s"

if [ -n "$nodes_tests" ]; then
  (eval "$(cluster env --base "$base" | sed 's/^/export /')"; "$nodes_tests") || fail "the connection's tests on the cluster"
fi

write_sql 1 "INSERT INTO options (optname, optvalue) VALUES ('cluster.one', '하나')"
[ "$(synced_sql 3 "SELECT optvalue FROM options WHERE optname='cluster.one'")" = 하나 ] \
  || fail "node 3 does not see the row written through node 1"

cluster kill 2
if sql 2 "SELECT 1" >/dev/null 2>&1; then fail "node 2 still answers after kill"; fi
write_sql 1 "INSERT INTO options (optname, optvalue) VALUES ('cluster.two', '둘')"
write_sql 3 "UPDATE options SET optvalue='하나하나' WHERE optname='cluster.one'"

rejoin_by_ist 2 "$work/node2/mysqld.err"

[ "$(synced_sql 2 "SELECT optvalue FROM options WHERE optname LIKE 'cluster.%' ORDER BY optname")" = \
  "$(printf '하나하나\n둘')" ] || fail "node 2 lacks the writes made while it was down"

# Equal tables on every node, the sales data and the account tables alike.
tables="vorn_inhouse.options, vorn_inhouse.estimate_master, vorn_inhouse.estimate_detail, vorn_inhouse.user, mysql.global_priv"
sums=()
for n in 1 2 3; do
  sums[n]=$(mariadb --no-defaults --socket="$work/node$n/mysqld.sock" -uroot -N -B \
    -e "SET SESSION wsrep_sync_wait=1; CHECKSUM TABLE $tables")
done
[ -n "${sums[1]}" ] || fail "no checksums"
[ "${sums[1]}" = "${sums[2]}" ] && [ "${sums[1]}" = "${sums[3]}" ] \
  || fail "checksums differ: $(printf '%s\n--\n' "${sums[@]}")"

[ "$(sql 2 "SHOW GLOBAL STATUS LIKE 'wsrep_cluster_size'" | cut -f2)" = 3 ] || fail "cluster size is not 3"
cluster stop
[ "$(cluster status | grep -c ': stopped$' || true)" = 3 ] || fail "a node still runs after stop"
trap - EXIT
cluster remove
echo "cluster failover: passed in $((SECONDS - t0)) s"
