#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run, test and benchmark.
# Safe to run again: packages already present are skipped.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6 qt6-charts-dev libqt6opengl6-dev libgl-dev
  qtkeychain-qt6-dev
  gnome-keyring libsecret-1-0 dbus-daemon dbus-bin
  libmariadb-dev mariadb-server mariadb-client galera-4 rsync
  libcurl4-openssl-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  python3 python3-aiosmtpd openssl
  fonts-nanum fonts-nanum-coding
  xvfb xauth imagemagick libxcb1-dev
  iproute2
  ccache
  qt6-translations-l10n libsodium-dev
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils cups-filters ghostscript
  ibus ibus-hangul dbus-x11 xdotool
  fcitx5 fcitx5-hangul fcitx5-frontend-qt6
  clang libclang-rt-14-dev
  signify-openbsd openssl
  python3-openpyxl python3-xlsxwriter maildir-utils
  dpkg-dev lintian desktop-file-utils librsvg2-bin man-db
  openbox x11-utils libglib2.0-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
