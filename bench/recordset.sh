#!/usr/bin/env bash
# 50,000 rows x 17 estimate-list columns into a RecordSet, against the mariadb
# command-line client running the same statement into /dev/null. Best of 5
# each; the client's time includes its start-up, as a user would run it.
# Both sides use the same protocol options: first without compression, then
# with it (the program's default, last line).
set -euo pipefail
sock=$ORVIN_BENCH_DB_SOCKET
sql=$("$ORVIN_BENCH_BIN/recordset_bench" --sql)

peer_best() {
  local best="" s e t
  for _ in 1 2 3 4 5; do
    s=$(date +%s%N)
    mariadb --no-defaults --socket="$sock" -uroot --batch --default-character-set=euckr "$@" vorn_inhouse -e "$sql" > /dev/null
    e=$(date +%s%N)
    t=$(( (e - s) / 1000 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

compare() { # name ours_us peer_us
  awk -v n="$1" -v o="$2" -v p="$3" 'BEGIN { printf "%s ours=%.1fms peer=%.1fms ratio=%.2f\n", n, o/1000, p/1000, o/p }'
}

plain=$("$ORVIN_BENCH_BIN/recordset_bench" "$sock" 5 nocompress)
echo "ours (no compression): $plain"
plain_us=$(echo "$plain" | sed 's/.*best_us=\([0-9]*\).*/\1/')
peer_plain=$(peer_best)
compare recordset_nocompress "$plain_us" "$peer_plain"

packed=$("$ORVIN_BENCH_BIN/recordset_bench" "$sock" 5 compress)
echo "ours (compression): $packed"
packed_us=$(echo "$packed" | sed 's/.*best_us=\([0-9]*\).*/\1/')
peer_packed=$(peer_best --compress)
compare recordset "$packed_us" "$peer_packed"
