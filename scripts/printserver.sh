#!/usr/bin/env bash
# A private CUPS print server for the demo and the tests: its own configuration
# folder and unix socket; never the system's cupsd, never systemd. It holds a
# queue named "PDF" that writes every job unchanged to a file (a "file:"
# device), so the PDF the program sends comes back as it was sent: jobs
# re-rendered by the cups-pdf backend lose their text to Type 3 glyphs. A
# second queue, "PS", is a PostScript printer (CUPS's Generic PostScript
# driver and its real filter chain) that writes the PostScript to a file.
#
#   scripts/printserver.sh start   [--dir D]   start it and add the "PDF" queue
#   scripts/printserver.sh stop    [--dir D]   stop it
#   scripts/printserver.sh status  [--dir D]   exit 0 when it answers
#   scripts/printserver.sh env     [--dir D]   print CUPS_SERVER, ORVIN_TEST_PRINT_OUT
#                                              and ORVIN_TEST_PS_OUT
#
# Default --dir: .local/cups under the checkout. The last job's document is
# D/out/PDF.pdf (D/out/PS.ps on the PostScript queue). Programs see the
# queues when CUPS_SERVER names D/cups.sock.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmd=${1:-}
shift || true
dir="$here/.local/cups"
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
# As root the scheduler runs its filters as "lp", which must reach every file
# of the server. A folder that lp cannot enter (a checkout under a private
# temporary folder or a home folder) would make every job fail with
# "Permission denied"; the server's files then live under /run instead, in a
# folder named after the one asked for, so that start, env and stop agree.
relocated=0
if [ "$(id -u)" = 0 ] && id lp >/dev/null 2>&1 && ! runuser -u lp -- test -x "$dir" 2>/dev/null; then
  dir="/run/orvin-cups-$(printf %s "$dir" | md5sum | cut -c1-16)"
  mkdir -p "$dir"
  chmod 755 "$dir"
  relocated=1
fi
sock="$dir/cups.sock"
pidf="$dir/cupsd.pid"

out="$dir/out/PDF.pdf"
psout="$dir/out/PS.ps"

find_bin() {
  for b in "$@"; do
    if command -v "$b" >/dev/null 2>&1; then command -v "$b"; return; fi
    for p in /usr/sbin /usr/bin; do
      if [ -x "$p/$b" ]; then echo "$p/$b"; return; fi
    done
  done
  echo "missing: $*" >&2; exit 1
}
CUPSD=$(find_bin cupsd)
LPADMIN=$(find_bin lpadmin)
LPSTAT=$(find_bin lpstat)

running() { [ -S "$sock" ] && CUPS_SERVER="$sock" "$LPSTAT" -r 2>/dev/null | grep -q 'is running'; }

write_config() {
  mkdir -p "$dir/etc/ppd" "$dir/etc/ssl" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log" "$dir/out"
  # The scheduler drops to this user for filters and for files it writes.
  local user group
  user=$(id -un)
  group=$(id -gn)
  if [ "$(id -u)" = 0 ]; then user=lp; group=lp; chown lp:lp "$dir/out" 2>/dev/null || true; fi
  cat > "$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
User $user
Group $group
SystemGroup $(id -gn)
# Lets a queue write its jobs to a file (the "file:" device).
FileDevice Yes
Sandboxing Relaxed
EOF
  cat > "$dir/etc/cupsd.conf" <<EOF
# Only the private socket: no network port, no browsing.
Listen $sock
Browsing No
LogLevel warn
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

write_ppd() {
  cat > "$dir/PDF.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ORVPDF.PPD"
*Manufacturer: "OrvinEstimate"
*Product: "(PDF file)"
*ModelName: "PDF file"
*ShortNickName: "PDF file"
*NickName: "PDF file (unchanged)"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 12 583 830"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*DefaultResolution: 600dpi
EOF
}

case "$cmd" in
  start)
    if running; then exit 0; fi
    # A relocated folder outlives the caller's clean-up: start afresh, or
    # jobs of an earlier run would print again.
    if [ "$relocated" = 1 ]; then rm -rf "${dir:?}"/*; fi
    write_config
    rm -f "$sock"
    nohup "$CUPSD" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
    echo $! > "$pidf"
    for _ in $(seq 1 100); do
      if running; then break; fi
      sleep 0.1
    done
    if ! running; then echo "cupsd did not start; see $dir/log" >&2; tail -20 "$dir/log/error_log" "$dir/log/cupsd.out" >&2 2>/dev/null || true; exit 1; fi
    if ! CUPS_SERVER="$sock" "$LPSTAT" -p PDF >/dev/null 2>&1; then
      # A pass-through queue. A truly raw queue runs no filter at all, and
      # then nothing writes to a file: device; so the queue's description
      # names CUPS's copying filter (gziptoany) as its only step.
      write_ppd
      # (lpadmin warns that printer descriptions are deprecated: kept in the log.)
      CUPS_SERVER="$sock" "$LPADMIN" -p PDF -E -v "file://$out" -P "$dir/PDF.ppd" -D "PDF (file)" \
        2>"$dir/log/lpadmin.log" || { cat "$dir/log/lpadmin.log" >&2; exit 1; }
      CUPS_SERVER="$sock" "$LPADMIN" -d PDF
    fi
    if ! CUPS_SERVER="$sock" "$LPSTAT" -p PS >/dev/null 2>&1; then
      CUPS_SERVER="$sock" "$LPADMIN" -p PS -E -v "file://$psout" -m drv:///sample.drv/generic.ppd \
        -D "PostScript (file)" 2>>"$dir/log/lpadmin.log" || { cat "$dir/log/lpadmin.log" >&2; exit 1; }
    fi
    echo "CUPS on $sock (queue PDF writes $out, queue PS writes $psout)"
    ;;
  stop)
    if [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null; then
      pid=$(cat "$pidf")
      kill "$pid"
      for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$pidf"
    rm -f "$sock"
    if [ "$relocated" = 1 ]; then rm -rf "$dir"; fi
    ;;
  status)
    running
    ;;
  env)
    echo "CUPS_SERVER=$sock"
    echo "ORVIN_TEST_PRINT_OUT=$out"
    echo "ORVIN_TEST_PS_OUT=$psout"
    ;;
  *)
    sed -n '2,17p' "$0"; exit 2 ;;
esac
