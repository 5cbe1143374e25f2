#!/usr/bin/env bash
# The JSON reader's fuzz target alone, for a bounded time (first argument or
# ORVIN_FUZZ_SECONDS, default 30); scripts/fuzz.sh builds and runs it with the
# others after every full test run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec bash "$here/scripts/fuzz.sh" "${1:-${ORVIN_FUZZ_SECONDS:-30}}" json_fuzz
