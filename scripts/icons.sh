#!/usr/bin/env bash
# Renders the program icon packaging/orvin-estimate.svg to the PNG sizes the
# package installs (packaging/icons/orvin-estimate-<size>.png). Run after the
# drawing changes and commit the PNGs with it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$here/packaging/orvin-estimate.svg" \
    -o "$here/packaging/icons/orvin-estimate-$size.png"
done
