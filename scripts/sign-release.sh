#!/usr/bin/env bash
# Signs release programs for the update folder with the release key (OpenBSD's
# signify, Debian package signify-openbsd).
#   scripts/sign-release.sh -s orvin-release.sec PROGRAM...
# For each PROGRAM it writes beside it:
#   <name>.sig                  the program's signature
#   <name>_manifest.txt         name, release number and SHA-256 of the program
#   <name>_manifest.txt.sig     the manifest's signature
#   <name>_lastver.txt          the release number, decimal text
# The release number is the last part of the version `PROGRAM --version`
# prints. signify asks for the key's passphrase once per file.
set -euo pipefail
usage() { echo "usage: $0 -s SECRET_KEY PROGRAM..." >&2; exit 2; }
secret=
while getopts s: opt; do
  case $opt in
    s) secret=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ -n "$secret" ] && [ $# -gt 0 ] || usage
signify=$(command -v signify-openbsd || command -v signify || true)
[ -n "$signify" ] || { echo "signify-openbsd is not installed" >&2; exit 1; }

for program in "$@"; do
  [ -f "$program" ] && [ -x "$program" ] || { echo "$program: not an executable file" >&2; exit 1; }
  name=$(basename "$program")
  version=$("$program" --version | head -n 1 | awk '{print $NF}')
  release=${version##*.}
  case $release in
    ''|*[!0-9]*) echo "$program: no release number in '$version'" >&2; exit 1 ;;
  esac
  release=$((10#$release))
  digest=$(sha256sum "$program" | awk '{print $1}')
  manifest="$program"_manifest.txt
  printf 'name=%s\nrelease=%s\nsha256=%s\n' "$name" "$release" "$digest" >"$manifest"
  "$signify" -S -s "$secret" -m "$program" -x "$program.sig"
  "$signify" -S -s "$secret" -m "$manifest" -x "$manifest.sig"
  printf '%s\n' "$release" >"$program"_lastver.txt
  echo "$name: release $release signed"
done
