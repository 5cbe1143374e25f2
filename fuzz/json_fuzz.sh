#!/usr/bin/env bash
# Builds the JSON fuzz target with clang (libFuzzer, AddressSanitizer, UBSan)
# and runs it for a bounded time from the seed corpus. Fails on any crash or
# sanitizer report. Seconds: first argument or ORVIN_FUZZ_SECONDS (default 30).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-${ORVIN_FUZZ_SECONDS:-30}}
build=${ORVIN_FUZZ_BUILD_DIR:-$here/build-fuzz}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${launcher[@]}" >/dev/null
cmake --build "$build" --target json_fuzz >/dev/null

# New inputs go to a scratch folder; the seeds in the tree stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
log="$work/fuzz.log"
if ! "$build/json_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" "$here/fuzz/corpus/json" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "json_fuzz: FAILED" >&2
  exit 1
fi
runs=$(grep -o 'Done [0-9]* runs' "$log" | grep -o '[0-9]*' || echo "?")
echo "json_fuzz: $runs executions in ${seconds}s, 0 crashes"
