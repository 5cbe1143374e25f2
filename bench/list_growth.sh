#!/usr/bin/env bash
# The list's one-month search (its default filters: the period, both states,
# at most 50 rows) in a database of 2,000,000 estimates against the same
# search in one of 50,000. The month searched, June 2024, holds the same 600
# estimates in both; the big one has 1,950,000 more in other months, before
# and after it. The two databases live in servers of their own under the
# build folder and are kept between runs (the first run fills them, a few
# minutes). Prints which index serves the search, then
#   list_growth ours=<2 M>ms peer=<50 k>ms ratio=<ours/peer>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ORVIN_BUILD_DIR:-$here/build-release}
bin=${ORVIN_BENCH_BIN:-$build/bin}/list_growth_bench
small_port=${ORVIN_GROWTH_PORT:-23310}
big_port=$((small_port + 1))
from=2024-06-01
to=2024-06-30
small_extra=0
big_extra=1950000

db() { # dir, sql...
  local dir=$1; shift
  mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -N -B vorn_inhouse "$@"
}
stop_all() {
  bash "$here/scripts/dbserver.sh" stop --dir "$build/growth-small" >/dev/null 2>&1 || true
  bash "$here/scripts/dbserver.sh" stop --dir "$build/growth-big" >/dev/null 2>&1 || true
}
trap stop_all EXIT

# Fills a server with 50,000 estimates from 2019-01-01 on, 20 a day, and
# extra more, 400 a day from 2016-01-01 on, none in the month searched.
# A marker row names what it holds, so that a later run keeps it.
fill() { # dir, extra
  local dir=$1 extra=$2 marker="growth 50000+$2 v1" last chunk=250000 a b
  if [ "$(db "$dir" -e "SELECT optvalue FROM options WHERE optname = 'bench.growth'")" = "$marker" ]; then
    return
  fi
  echo "filling $(basename "$dir") with $((50000 + extra)) estimates ..." >&2
  local columns="estim_serial, estim_date, estim_effectdate, estim_supply, estim_tax, estim_total,
    estim_vat, estim_state, estim_bigo0, estim_insemp, estim_insdate, estim_editemp, estim_editdate,
    estim_r_printname, estim_r_name, estim_r_tel, estim_r_fax, estim_r_username, estim_r_userhp, estim_r_email,
    estim_s_serial, estim_s_name, estim_s_captain, estim_s_addr, estim_s_uptae, estim_s_jongmok, estim_s_tel,
    estim_s_username, estim_sendfax"
  local values="CONCAT(DATE_FORMAT(d, '%Y-%m%d'), n), d, '30일', 1000 * (seq MOD 977), 100 * (seq MOD 977),
    1100 * (seq MOD 977), seq MOD 2, ELT(1 + seq MOD 3, '', '발행', '계약'), '상기 금액은 부가세 별도입니다.',
    ELT(1 + seq MOD 3, 'kimsy', 'leejh', 'parkmk'), TIMESTAMP(d, '10:00:00'),
    ELT(1 + seq MOD 3, 'kimsy', 'leejh', 'parkmk'), TIMESTAMP(d, '11:30:00'),
    CONCAT(ELT(1 + seq MOD 5, '한빛정밀', '대성전자산업', '미래로물류', '청솔건축', '동해수산'), ' ', seq MOD 400, '호점'),
    ELT(1 + seq MOD 4, '오세훈', '김태균', '정은비', '이도윤'), '02-3452-1180', '02-3452-1181',
    '구매팀 윤지아', '010-2231-4410', 'purchase@example.com',
    '214-86-55021', '오르빈소프트(주)', '한도현', '서울특별시 금천구 가산디지털1로 145', '도소매', '컴퓨터',
    '02-2108-4400', ELT(1 + seq MOD 3, '김선영', '이준호', '박민경'), seq MOD 4"
  db "$dir" --default-character-set=utf8mb4 -e "
    SET FOREIGN_KEY_CHECKS = 0; TRUNCATE estimate_detail; TRUNCATE estimate_master; SET FOREIGN_KEY_CHECKS = 1;
    DELETE FROM options WHERE optname = 'bench.growth';
    INSERT INTO estimate_master ($columns)
    SELECT $values FROM (SELECT seq, DATE '2019-01-01' + INTERVAL (seq DIV 20) DAY AS d,
                                LPAD(1 + seq MOD 20, 4, '0') AS n FROM seq_0_to_49999) AS s"
  # The month searched is left out, so 30 days' worth more are generated.
  last=$((extra + 30 * 400 - 1))
  if [ "$extra" -gt 0 ]; then
    for ((a = 0; a <= last; a += chunk)); do
      b=$((a + chunk - 1)); [ "$b" -le "$last" ] || b=$last
      db "$dir" --default-character-set=utf8mb4 -e "
        SET unique_checks = 0;
        INSERT INTO estimate_master ($columns)
        SELECT $values FROM (SELECT seq, DATE '2016-01-01' + INTERVAL (seq DIV 400) DAY AS d,
                                    LPAD(21 + seq MOD 400, 4, '0') AS n FROM seq_${a}_to_${b}) AS s
        WHERE d NOT BETWEEN '$from' AND '$to'"
    done
  fi
  db "$dir" -e "ANALYZE TABLE estimate_master" >/dev/null
  db "$dir" --default-character-set=utf8mb4 -e "INSERT INTO options (optname, optvalue) VALUES ('bench.growth', '$marker')"
}

for which in small big; do
  dir="$build/growth-$which"
  port=$([ "$which" = small ] && echo "$small_port" || echo "$big_port")
  extra=$([ "$which" = small ] && echo "$small_extra" || echo "$big_extra")
  bash "$here/scripts/dbserver.sh" start --dir "$dir" --port "$port" >/dev/null
  t0=$SECONDS
  fill "$dir" "$extra"
  total=$(db "$dir" -e "SELECT COUNT(*) FROM estimate_master")
  in_month=$(db "$dir" -e "SELECT COUNT(*) FROM estimate_master WHERE estim_date BETWEEN '$from' AND '$to'")
  echo "$which: $total estimates, $in_month in $from..$to (ready in $((SECONDS - t0)) s)"
  # The plan the server picks for the statement the program sends.
  sql=$("$bin" --sql "$from" "$to")
  db "$dir" -e "EXPLAIN $sql" |
    awk -F'\t' '{ printf "  plan: table=%s type=%s key=%s rows=%s extra=%s\n", $3, $4, $6, $9, $10 }'
  # The rows the server read for it, which unlike the time do not depend on
  # what else the machine does.
  db "$dir" -e "FLUSH STATUS; $sql; SHOW SESSION STATUS LIKE 'Handler_read%'" |
    awk -F'\t' '$1 ~ /^Handler_read/ { read += $2 } END { printf "  rows read by the server: %d\n", read }'
done

# A first pass warms both servers and lets the work of a benchmark run just
# before (a cluster stopping, rows deleted) settle; the second one counts.
"$bin" "$from" "$to" 10 "$big_port" "$small_port" > /dev/null
out=$("$bin" "$from" "$to" 25 "$big_port" "$small_port")
echo "$out"
value() { echo "$out" | sed -n "s/^port=$1 .*\\b$2=\\([^ ]*\\).*/\\1/p"; }
if [ "$(value "$big_port" rows)" != "$(value "$small_port" rows)" ] ||
   [ "$(value "$big_port" digest)" != "$(value "$small_port" digest)" ]; then
  echo "the two searches showed different rows" >&2
  exit 1
fi
awk -v o="$(value "$big_port" best_us)" -v p="$(value "$small_port" best_us)" \
  'BEGIN { printf "list_growth ours=%.2fms peer=%.2fms ratio=%.2f\n", o/1000, p/1000, o/p }'
