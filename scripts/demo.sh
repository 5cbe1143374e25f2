#!/usr/bin/env bash
# Installs what is missing, builds, starts the local demo database and the program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
bash scripts/build.sh -DORVIN_BUILD_TESTS=OFF
port=33306
bash scripts/dbserver.sh start --port "$port"

home="$here/.local/demo-home"
mkdir -p "$home"
if [ ! -f "$home/site.ini" ]; then
  sed "s/^Port=.*/Port=$port/" config/site.ini > "$home/site.ini"
fi
export ORVIN_ESTIMATE_HOME="$home"
exec "$here/build/bin/OrvinEstimate"
