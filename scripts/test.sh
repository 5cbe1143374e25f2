#!/usr/bin/env bash
# Installs what is missing, builds, starts the private test database and mail
# servers and runs every test, then the package check (scripts/package.sh
# --check) and the fuzz targets (scripts/fuzz.sh).
# Arguments go to ctest (for example: -L db); with arguments the fuzz targets
# run only when ORVIN_FUZZ=1, and ORVIN_FUZZ=0 leaves them out of a full run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
export ORVIN_BUILD_DIR=${ORVIN_BUILD_DIR:-$here/build}
bash scripts/build.sh -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIN_BUILD_TESTS=ON

dbdir="$ORVIN_BUILD_DIR/testdb"
# The first free loopback port from 23307 on (another checkout may be testing).
port=${ORVIN_TEST_DB_PORT:-23307}
while (echo > "/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
rm -rf "$dbdir"
# The private print server with its "PDF" queue (printing tests).
cupsdir="$ORVIN_BUILD_DIR/testcups"
smtpdir="$ORVIN_BUILD_DIR/testsmtp"
stop_servers() {
  bash scripts/smtpserver.sh stop --dir "$smtpdir" || true
  bash scripts/printserver.sh stop --dir "$cupsdir" || true
  bash scripts/dbserver.sh stop --dir "$dbdir" || true
}
trap stop_servers EXIT
bash scripts/dbserver.sh start --dir "$dbdir" --port "$port"
eval "$(bash scripts/dbserver.sh env --dir "$dbdir" --port "$port" | sed 's/^/export /')"
rm -rf "$cupsdir"
bash scripts/printserver.sh start --dir "$cupsdir"
eval "$(bash scripts/printserver.sh env --dir "$cupsdir" | sed 's/^/export /')"

# The mail server: two free loopback ports side by side from 32525 on
# (STARTTLS with authentication, and one without TLS).
smtpport=${ORVIN_TEST_SMTP_PORT:-32525}
while (echo > "/dev/tcp/127.0.0.1/$smtpport") 2>/dev/null || (echo > "/dev/tcp/127.0.0.1/$((smtpport + 1))") 2>/dev/null; do
  smtpport=$((smtpport + 2))
done
bash scripts/smtpserver.sh stop --dir "$smtpdir"
rm -rf "$smtpdir"
bash scripts/smtpserver.sh start --dir "$smtpdir" --port "$smtpport"
eval "$(bash scripts/smtpserver.sh env --dir "$smtpdir" --port "$smtpport" | sed 's/^/export /')"

status=0
# A test that fails runs once more before it counts as failed: the tests that
# type through a real input method depend on the timing of its daemon, which
# a busy machine can stretch past their bounds. Both runs are in the log.
ctestlog="$ORVIN_BUILD_DIR/ctest-summary.log"
set +e
ctest --test-dir "$ORVIN_BUILD_DIR" --output-on-failure --timeout 600 --repeat until-pass:2 "$@" | tee "$ctestlog"
status=${PIPESTATUS[0]}
set -e

# The Debian package is built, linted, installed, run through its desktop
# entries and removed again (root only) with every full run; ORVIN_PACKAGE=1
# adds it to a run of chosen labels, ORVIN_PACKAGE=0 leaves it out.
if [ "${ORVIN_PACKAGE:-}" = 1 ] || { [ $# -eq 0 ] && [ "${ORVIN_PACKAGE:-}" != 0 ]; }; then
  bash scripts/package.sh --check || status=1
fi

# The fuzz targets run for a bounded time (about two minutes) with every full
# run; a run of chosen labels skips them unless ORVIN_FUZZ=1 asks for them.
if [ "${ORVIN_FUZZ:-}" = 1 ] || { [ $# -eq 0 ] && [ "${ORVIN_FUZZ:-}" != 0 ]; }; then
  bash scripts/fuzz.sh || status=1
fi
# The tests' tally stays the last line, after the fuzzers' lines.
summary=$(grep -E 'tests failed out of [0-9]+' "$ctestlog" | tail -n 1 || true)
if [ -n "$summary" ]; then
  failed=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
  total=$(echo "$summary" | sed -E 's/.* tests failed out of ([0-9]+).*/\1/')
  echo "tests: $((total - failed)) passed, $failed failed"
fi
exit "$status"
