#!/bin/sh
# Stands in for HylaFAX's sendfax where there is no fax server or modem: it
# records what it was given and takes the fax. Each call appends to the file
# named by ORVIN_FAX_RECORD (default: fax-standin.log in the working folder)
# one line per argument, the FAXUSER it saw, whether a password line came on
# its standard input (never the password itself) and the document's size,
# then "--".
# When ORVIN_FAX_FDS names a file, it gets the list of the descriptors the
# command inherited (ls -l of its /proc/<pid>/fd).
record=${ORVIN_FAX_RECORD:-fax-standin.log}
if [ -n "${ORVIN_FAX_FDS:-}" ]; then ls -l "/proc/$$/fd" > "$ORVIN_FAX_FDS" 2>&1; fi
password=""
IFS= read -r password || true
{
  for arg in "$@"; do printf 'arg=%s\n' "$arg"; done
  printf 'faxuser=%s\n' "${FAXUSER:-}"
  if [ -n "$password" ]; then echo "password=given"; else echo "password=none"; fi
  last=""
  for arg in "$@"; do last=$arg; done
  if [ -f "$last" ]; then printf 'size=%s\n' "$(wc -c < "$last" | tr -d ' ')"; fi
  echo "--"
} >> "$record"
exit 0
