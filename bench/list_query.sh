#!/usr/bin/env bash
# The estimate list's search over all 50,000 estimates without a limit, from
# the click to the filled grid, against the mariadb command-line client
# running the same statement (--batch, into /dev/null) over the same account,
# TCP port and protocol compression. Best of 5 each; the client's time
# includes its start-up, as a user would run it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=$ORVIN_BENCH_DB_PORT
bin=$ORVIN_BENCH_BIN/list_query_bench
sql=$("$bin" --sql)

site_value() { # section key
  awk -F= -v s="[$1]" -v k="$2" '$0 == s { in_s = 1; next } /^\[/ { in_s = 0 } in_s && $1 == k { print substr($0, length(k) + 2); exit }' \
    "$here/config/site.ini"
}
user=$(site_value InhouseDB User)
database=$(site_value InhouseDB Database)
# The password goes to the client through its environment, not its command line.
export MYSQL_PWD=$(site_value InhouseDB Password)

peer_best() {
  local best="" s e t
  for _ in 1 2 3 4 5; do
    s=$(date +%s%N)
    mariadb --no-defaults --protocol=TCP -h127.0.0.1 -P"$port" -u"$user" --batch --compress \
      --default-character-set=euckr "$database" -e "$sql" > /dev/null
    e=$(date +%s%N)
    t=$(( (e - s) / 1000 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

ours=$("$bin" "$port" 5 compress)
echo "ours: $ours"
ours_us=$(echo "$ours" | sed 's/.*best_us=\([0-9]*\).*/\1/')
peer_us=$(peer_best)
awk -v o="$ours_us" -v p="$peer_us" 'BEGIN { printf "list_query ours=%.1fms peer=%.1fms ratio=%.2f\n", o/1000, p/1000, o/p }'
