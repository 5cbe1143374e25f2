#!/usr/bin/env bash
# Saves per second of 8 computers saving estimates (a new one, then again
# with a third line) for 30 s: spread 3/3/2 over the three nodes of a Galera
# cluster on loopback, against the same 8 on one single server (the
# benchmark server), in one run. A save counts when the store reported it
# done; failed saves are printed beside. The cluster is started in a folder
# of its own on ports from 26306 and stopped after. ORVIN_CLUSTER_SAVE_SECONDS
# changes the 30 s.
#   cluster_save ours=<cluster saves/s> peer=<single server saves/s> ratio=<ours/peer>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ORVIN_BUILD_DIR:-$here/build-release}
worker=${ORVIN_BENCH_BIN:-$build/bin}/estimate_save_loop
single_port=${ORVIN_BENCH_DB_PORT:-23308}
single_sock=${ORVIN_BENCH_DB_SOCKET:-$build/benchdb/mysqld.sock}
seconds=${ORVIN_CLUSTER_SAVE_SECONDS:-30}
base=${ORVIN_BENCH_CLUSTER_BASE:-26306}
dir="$build/bench-cluster"
work=$(mktemp -d)
label=벤치저장

cluster() { bash "$here/scripts/cluster.sh" "$@" --dir "$dir"; }
cleanup() {
  cluster stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$dir"
chmod 755 "$dir"

# Runs 8 computers, computer i against port ports[i] with the other ports as
# its further servers; prints the summed counts.
run() { # port of each computer...
  local ports=("$@") i others p pids=()
  for i in "${!ports[@]}"; do
    others=""
    for p in $(printf '%s\n' "${ports[@]}" | sort -u); do
      [ "$p" = "${ports[$i]}" ] || others+="${others:+,}127.0.0.1:$p"
    done
    mkdir -p "$work/pc$i/config"
    awk -v port="${ports[$i]}" -v others="$others" '
      /^\[/ { inside = ($0 == "[InhouseDB]") }
      inside && /^Host=/ { print "Host=127.0.0.1"; next }
      inside && /^Port=/ { print "Port=" port; if (others != "") print "FailoverHosts=" others; next }
      inside && /^FailoverHosts=/ { next }
      { print }' "$here/config/site.ini" > "$work/pc$i/site.ini"
    chmod 600 "$work/pc$i/site.ini"
    ORVIN_ESTIMATE_HOME="$work/pc$i" XDG_CONFIG_HOME="$work/pc$i/config" \
      timeout --signal=KILL $((seconds + 120)) "$worker" "$seconds" "b_pc$i" "$label" \
      > "$work/pc$i/out" 2> "$work/pc$i/err" &
    pids+=($!)
  done
  wait "${pids[@]}"
  for i in "${!ports[@]}"; do
    grep -q '^ok=' "$work/pc$i/out" || { echo "computer $i failed: $(tail -n 3 "$work/pc$i/err")" >&2; exit 1; }
  done
  # ok failed retries, then the failures by error number (1213x5,2013x1).
  cat "$work"/pc*/out | awk '{
      for (i = 1; i <= NF; ++i) {
        split($i, kv, "=")
        if (kv[1] == "ok" || kv[1] == "failed" || kv[1] == "retries") sum[kv[1]] += kv[2]
        if (kv[1] == "errors" && kv[2] != "") { n = split(kv[2], list, ","); for (j = 1; j <= n; ++j) { split(list[j], pair, "x"); by[pair[1]] += pair[2] } }
      }
    }
    END { for (e in by) errors = errors (errors == "" ? "" : ",") e "x" by[e]; print sum["ok"] + 0, sum["failed"] + 0, sum["retries"] + 0, errors }'
}

cluster start --base "$base" >/dev/null
mariadb --no-defaults --socket="$dir/node1/mysqld.sock" -uroot vorn_inhouse \
  -e "DELETE FROM estimate_master WHERE estim_r_printname LIKE '$label %'"
node() { echo $((base + $1 - 1)); }
run "$(node 1)" "$(node 1)" "$(node 1)" "$(node 2)" "$(node 2)" "$(node 2)" "$(node 3)" "$(node 3)" > "$work/sum"
read -r cluster_ok cluster_failed cluster_retries cluster_errors < "$work/sum"
echo "cluster (3/3/2 over 3 nodes): $cluster_ok saves, $cluster_failed failed${cluster_errors:+ (errors $cluster_errors)}," \
  "$cluster_retries transactions run again, in $seconds s"
cluster stop >/dev/null

run "$single_port" "$single_port" "$single_port" "$single_port" "$single_port" "$single_port" "$single_port" \
  "$single_port" > "$work/sum"
read -r single_ok single_failed single_retries single_errors < "$work/sum"
echo "single server: $single_ok saves, $single_failed failed${single_errors:+ (errors $single_errors)}," \
  "$single_retries transactions run again, in $seconds s"
# The benchmark server keeps only its own estimates.
mariadb --no-defaults --socket="$single_sock" -uroot vorn_inhouse \
  -e "DELETE FROM estimate_master WHERE estim_r_printname LIKE '$label %'"

awk -v o="$cluster_ok" -v p="$single_ok" -v s="$seconds" \
  'BEGIN { printf "cluster_save ours=%.1f/s peer=%.1f/s ratio=%.2f\n", o/s, p/s, (p > 0 ? o/p : 0) }'
