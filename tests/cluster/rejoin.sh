# Sourced by the cluster tests: restarts node N after a kill and checks in its
# error log that it caught up by an incremental transfer (IST), not a full
# copy (SST). Uses the caller's cluster, fail and base.
#
#   rejoin_by_ist N ERROR_LOG
rejoin_by_ist() {
  local n=$1 log=$2 before t joined
  before=$(wc -l < "$log")
  t=$SECONDS
  cluster restart "$n" --base "$base"
  echo "node $n rejoined in $((SECONDS - t)) s"
  joined=$(tail -n +"$((before + 1))" "$log")
  grep -q "rsync IST completed on joiner" <<<"$joined" || fail "node $n did not rejoin by IST"
  grep -q "IST received" <<<"$joined" || fail "node $n received no IST"
  if grep -q "rsync SST completed on joiner" <<<"$joined"; then fail "node $n rejoined by a full SST"; fi
}
