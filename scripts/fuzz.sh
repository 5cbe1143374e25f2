#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/*_fuzz.cpp) with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs each for a bounded time.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS (default $ORVIN_FUZZ_SECONDS, else 120) is the run time shared by
# the targets: every fuzz/<name>_fuzz.cpp, or only the TARGETs named (for
# example json_fuzz). Each target starts from its seeds in fuzz/corpus/<name>
# and the corpus earlier runs left in the build folder. Prints one line per target
# with its executions; exits non-zero when any target crashed, leaked, hung or
# reported undefined behaviour (the input is kept under artifacts/).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ORVIN_FUZZ_BUILD_DIR:-${ORVIN_BUILD_DIR:-$here/build}-fuzz}
total=${1:-${ORVIN_FUZZ_SECONDS:-120}}
[ $# -gt 0 ] && shift

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$here")}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
sanitize="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIN_BUILD_TESTS=OFF -DORVIN_BUILD_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
mkdir -p "$build"
if ! cmake --build "$build" --target fuzz_all >"$build/build.log" 2>&1; then
  tail -40 "$build/build.log"
  echo "fuzz: the targets did not build"
  exit 1
fi

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$here"/fuzz/*_fuzz.cpp; do
    names+=("$(basename "$f" .cpp)")
  done
fi
per=$(( total / ${#names[@]} ))
[ "$per" -ge 5 ] || per=5

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/fuzz/lsan.supp:print_suppressions=0}
export QT_QPA_PLATFORM=offscreen
mkdir -p "$build/artifacts" "$build/logs"
failed=0
sum=0
for name in "${names[@]}"; do
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$here/fuzz/corpus/${name%_fuzz}" ] && seeds=("$here/fuzz/corpus/${name%_fuzz}")
  log="$build/logs/$name.log"
  status=0
  "$build/fuzz/$name" -max_total_time="$per" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  execs=${execs:-0}
  if [ "$status" -ne 0 ] || grep -q -e "runtime error:" -e "ERROR: AddressSanitizer" -e "ERROR: LeakSanitizer" "$log"; then
    echo "fuzz $name: FAILED after $execs executions (exit $status); log $log"
    grep -m 20 -e "runtime error:" -e "ERROR:" -e "check failed" -e "#[0-9] " "$log" || tail -20 "$log"
    failed=1
  else
    echo "fuzz $name: $execs executions in ${per} s, 0 crashes, 0 reports"
  fi
  sum=$(( sum + execs ))
done
echo "fuzz total: $sum executions over ${#names[@]} targets"
exit "$failed"
