#!/usr/bin/env bash
# Eight computers writing through the three nodes of one cluster at once,
# three on node 1, three on node 2, two on node 3, each told the other two
# nodes as its further servers:
#
#   load_test.sh up   SOURCE_DIR WORK_DIR            start the cluster the steps share
#   load_test.sh save SOURCE_DIR WORK_DIR BIN_DIR    saves for 30 s
#   load_test.sh copy SOURCE_DIR WORK_DIR BIN_DIR    copies for 30 s
#   load_test.sh nodeloss SOURCE_DIR WORK_DIR BIN_DIR  saves for 30 s, node 2
#                                                    killed 10 s in, then rejoined
#   load_test.sh down SOURCE_DIR WORK_DIR
#
# The users see no failure and no message, nothing reported saved is lost or
# stored twice, no item row is left without its estimate, and all nodes end
# with equal tables. ORVIN_LOAD_SECONDS changes the 30 s. Every figure is
# printed before the verdict, failures and retries included.
set -euo pipefail
step=$1
src=$2
work=$3
bin=${4:-}
seconds=${ORVIN_LOAD_SECONDS:-30}
cluster() { bash "$src/scripts/cluster.sh" "$@" --dir "$work/cluster"; }
problems=()
fail() { echo "FAIL: $*" >&2; problems+=("$*"); }
. "$(dirname "${BASH_SOURCE[0]}")/rejoin.sh"
verdict() {
  if [ ${#problems[@]} -gt 0 ]; then
    echo "$step: ${#problems[@]} check(s) failed" >&2
    exit 1
  fi
  echo "$step: passed"
}

case $step in
  up)
    cluster stop 2>/dev/null || true
    rm -rf "$work"
    mkdir -p "$work/cluster"
    chmod 755 "$work" "$work/cluster"
    # Twelve free loopback ports apart from the other cluster test's.
    base=25306
    free() {
      local off
      for off in 0 1 2 10 11 12 20 21 22 30 31 32; do
        if (echo > "/dev/tcp/127.0.0.1/$((base + off))") 2>/dev/null; then return 1; fi
      done
    }
    until free; do
      base=$((base + 40))
      [ $((base + 39)) -lt 32768 ] || { echo "no free ports below 32768" >&2; exit 1; }
    done
    t0=$SECONDS
    cluster start --base "$base"
    echo "$base" > "$work/base"
    echo "cluster started in $((SECONDS - t0)) s on base $base"
    exit 0 ;;
  down)
    cluster remove
    exit 0 ;;
  save|copy|nodeloss) ;;
  *) sed -n '2,16p' "$0" >&2; exit 2 ;;
esac

[ -f "$work/base" ] || { echo "no cluster: run the up step first" >&2; exit 1; }
base=$(cat "$work/base")
port() { echo $((base + $1 - 1)); }
root() { # node, sql: as the node's administrator, after the node caught up
  local n=$1; shift
  mariadb --no-defaults --socket="$work/cluster/node$n/mysqld.sock" -uroot -N -B vorn_inhouse \
    -e "SET SESSION wsrep_sync_wait=1; $*"
}

# The computers' program folders: the sample site, pointed at the node of
# each, with the other two as its further servers.
nodes=(1 1 1 2 2 2 3 3)
home() { echo "$work/pc$1"; }
make_homes() {
  local i n others m
  for i in "${!nodes[@]}"; do
    n=${nodes[$i]}
    others=""
    for m in 1 2 3; do
      [ "$m" = "$n" ] || others+="${others:+,}127.0.0.1:$(port "$m")"
    done
    rm -rf "$(home "$i")"
    mkdir -p "$(home "$i")/config"
    awk -v port="$(port "$n")" -v others="$others" '
      /^\[/ { if (inside && !done) print "FailoverHosts=" others; inside = ($0 == "[InhouseDB]") }
      inside && /^Host=/ { print "Host=127.0.0.1"; next }
      inside && /^Port=/ { print "Port=" port; next }
      inside && /^FailoverHosts=/ { print "FailoverHosts=" others; done = 1; next }
      { print }
      END { if (inside && !done) print "FailoverHosts=" others }' \
      "$src/config/site.ini" > "$(home "$i")/site.ini"
    chmod 600 "$(home "$i")/site.ini"
  done
}
# Runs one worker as computer i in its own folder, in the background.
start_worker() {
  local i=$1; shift
  ORVIN_ESTIMATE_HOME=$(home "$i") XDG_CONFIG_HOME=$(home "$i")/config QT_QPA_PLATFORM=offscreen \
    timeout --signal=KILL $((seconds + 120)) "$@" > "$(home "$i")/out" 2> "$(home "$i")/err" &
}
field() { # name, worker: the value of name= on the worker's line
  sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" "$(home "$2")/out" | head -n 1
}
sum_field() { local i t=0; for i in "${!nodes[@]}"; do t=$((t + $(field "$1" "$i"))); done; echo "$t"; }
errors_of_all() {
  local i
  for i in "${!nodes[@]}"; do field errors "$i"; done | tr ',' '\n' | sed '/^$/d' |
    awk -Fx '{ n[$1] += $2 } END { for (e in n) printf "%s%s x%d", (k++ ? ", " : ""), e, n[e]; print "" }'
}
check_outputs() {
  local i
  for i in "${!nodes[@]}"; do
    grep -q '^ok=' "$(home "$i")/out" \
      || { fail "computer $i (node ${nodes[$i]}) printed no result: $(tail -n 3 "$(home "$i")/err")"; return 1; }
  done
}
# No item row without its estimate, no serial twice, and equal tables on the
# nodes given.
check_tables() {
  local n first="" sums
  [ "$(root 1 "SELECT COUNT(*) FROM estimate_detail d LEFT JOIN estimate_master m USING (estim_code)
               WHERE m.estim_code IS NULL")" = 0 ] || fail "item rows without their estimate"
  [ "$(root 1 "SELECT COUNT(*) - COUNT(DISTINCT estim_serial) FROM estimate_master")" = 0 ] \
    || fail "a serial stored twice"
  for n in "$@"; do
    sums=$(root "$n" "CHECKSUM TABLE vorn_inhouse.options, vorn_inhouse.estimate_master,
                      vorn_inhouse.estimate_detail, vorn_inhouse.user, mysql.global_priv")
    if [ -z "$first" ]; then first=$sums
    elif [ "$sums" != "$first" ]; then fail "checksums of node $n differ from node $1"; fi
  done
}

# Checks a run of save workers whose recipients start with label.
check_saves() {
  local label=$1 i rows expected lost lines values="" unsettled=""
  check_outputs || return 0
  # Every estimate a computer reported saved, with its serial and lines.
  for i in "${!nodes[@]}"; do
    values+=$(field saved "$i" | tr ',' '\n' | sed '/^$/d' | awk -F: '{ printf ",(%s,\x27%s\x27,%s)", $1, $2, $3 }')
    case $(field unsettled "$i") in none|new) ;; *) unsettled+=",$(field unsettled "$i")" ;; esac
  done
  expected=$(echo "$values" | tr ',' '\n' | grep -c '^(' || true)
  if [ "$expected" -gt 0 ]; then
    read -r lost lines < <(root 1 "
      CREATE TEMPORARY TABLE reported (code INT PRIMARY KEY, serial VARCHAR(13), nlines INT);
      INSERT INTO reported VALUES ${values#,};
      SELECT (SELECT COUNT(*) FROM reported r LEFT JOIN estimate_master m
                ON m.estim_code = r.code AND m.estim_serial = r.serial WHERE m.estim_code IS NULL),
             (SELECT COUNT(*) FROM reported r WHERE r.code NOT IN (0$unsettled)
                AND r.nlines <> (SELECT COUNT(*) FROM estimate_detail d WHERE d.estim_code = r.code))")
    [ "$lost" = 0 ] || fail "$lost estimate(s) reported saved are missing or under another serial"
    [ "$lines" = 0 ] || fail "$lines estimate(s) do not hold the lines their last save stored"
  fi
  # Each computer's estimates stored once: as many rows as it reported (one
  # more only when its last save's answer was lost).
  for i in "${!nodes[@]}"; do
    rows=$(root 1 "SELECT COUNT(*) FROM estimate_master WHERE estim_r_printname = '$label c_pc$i'")
    expected=$(field saved "$i" | tr ',' '\n' | grep -c . || true)
    if [ "$rows" != "$expected" ] && ! { [ "$(field unsettled "$i")" = new ] && [ "$rows" = $((expected + 1)) ]; }; then
      fail "computer $i reported $expected estimates, $rows are stored"
    fi
  done
  [ "$(root 1 "SELECT COUNT(*) FROM estimate_master m WHERE estim_r_printname LIKE '$label %'
               AND estim_total <> (SELECT SUM(estid_total) FROM estimate_detail d WHERE d.estim_code = m.estim_code)")" = 0 ] \
    || fail "an estimate's total differs from its lines"
}

report() { # what the users saw, per computer and in all
  local i
  for i in "${!nodes[@]}"; do
    echo "  computer $i on node ${nodes[$i]}: $(sed 's/ codes=[0-9,]*//; s/ saved=.*//' "$(home "$i")/out" | head -n 1)"
  done
  echo "$step: ok=$(sum_field ok) failed=$(sum_field failed) messages=$(sum_field messages)" \
       "retries=$(sum_field retries) errors: $(errors_of_all)"
}

run_saves() { # label
  local i
  root 1 "DELETE FROM estimate_master WHERE estim_r_printname LIKE '$1 %'"
  make_homes
  for i in "${!nodes[@]}"; do start_worker "$i" "$bin/estimate_save_loop" "$seconds" "c_pc$i" "$1"; done
}

t0=$SECONDS
case $step in
  save)
    run_saves 군집저장
    wait
    report
    check_saves 군집저장
    [ "$(sum_field failed)" = 0 ] || fail "$(sum_field failed) saves failed"
    [ "$(sum_field messages)" = 0 ] || fail "$(sum_field messages) message boxes"
    check_tables 1 2 3
    ;;
  copy)
    root 1 "DELETE FROM estimate_master WHERE estim_serial = '1999-02020001' OR estim_r_printname = '군집복사';
            INSERT INTO estimate_master (estim_serial, estim_date, estim_state, estim_insemp, estim_editemp,
              estim_r_printname, estim_total, estim_supply, estim_s_name)
            VALUES ('1999-02020001', '1999-02-02', '발행', 'leejh', 'leejh', '군집복사', 2200, 2200, '오르빈소프트(주)');
            INSERT INTO estimate_detail (estim_code, estid_name, estid_total)
            VALUES (LAST_INSERT_ID(), '하나', 1000), (LAST_INSERT_ID(), '둘', 1200)"
    source=$(root 1 "SELECT estim_code FROM estimate_master WHERE estim_serial = '1999-02020001'")
    root 1 "DELETE FROM estimate_master WHERE estim_copycode = $source"
    make_homes
    for i in "${!nodes[@]}"; do start_worker "$i" "$bin/estimate_copy_worker" "$source" "$seconds" "c_pc$i"; done
    wait
    report
    if check_outputs; then
      codes=$(for i in "${!nodes[@]}"; do field codes "$i"; done | tr ',' '\n' | sed '/^$/d')
      reported=$(echo "$codes" | grep -c . || true)
      [ "$(echo "$codes" | sort -u | grep -c . || true)" = "$reported" ] || fail "a copy code reported twice"
      [ "$(sum_field ok)" = "$reported" ] || fail "the copies counted differ from the codes named"
      stored=$(root 1 "SELECT COUNT(*) FROM estimate_master WHERE estim_copycode = $source")
      [ "$stored" = "$reported" ] || fail "$reported copies reported, $stored stored"
      if [ "$reported" -gt 0 ]; then
        [ "$(root 1 "SELECT COUNT(*) FROM estimate_master m WHERE m.estim_code IN ($(echo $codes | tr ' ' ','))
                     AND m.estim_copycode = $source
                     AND (SELECT COUNT(*) FROM estimate_detail d WHERE d.estim_code = m.estim_code) = 2")" = "$reported" ] \
          || fail "a reported copy is missing or lacks its two lines"
      fi
    fi
    [ "$(sum_field failed)" = 0 ] || fail "$(sum_field failed) copies failed"
    [ "$(sum_field messages)" = 0 ] || fail "$(sum_field messages) message boxes"
    check_tables 1 2 3
    ;;
  nodeloss)
    run_saves 군집장애
    sleep 10
    cluster kill 2
    echo "node 2 killed $((SECONDS - t0)) s into the run"
    wait
    report
    check_saves 군집장애
    # The computers of node 2 went on through another node, the others
    # waited no longer than the cluster's own pause.
    for i in "${!nodes[@]}"; do
      gap=$(field gap_ms "$i")
      [ -n "$gap" ] && [ "$gap" -le 10000 ] \
        || fail "computer $i (node ${nodes[$i]}) saved nothing for ${gap:-?} ms"
    done
    check_tables 1 3
    rejoin_by_ist 2 "$work/cluster/node2/mysqld.err"
    check_tables 1 2 3
    ;;
esac
echo "$step: $((SECONDS - t0)) s"
verdict
