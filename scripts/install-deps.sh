#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PKGS=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev
  libsqlite3-dev sqlite3 libsodium-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-urw-base35 poppler-utils xvfb xauth time
  # a face that forms ligatures and has Arabic, and a second PDF reader for the writer's tests
  fonts-dejavu-core ghostscript
  cups cups-client printer-driver-cups-pdf
  locales qt6-translations-l10n
  # the peer the report engine is measured against (scripts/bench-engine-vs-floor.sh)
  python3-reportlab
  # the ODBC driver and the real server its tests run against
  unixodbc unixodbc-dev odbc-postgresql libsqliteodbc postgresql
  # Oracle's functions on PostgreSQL, which the postgresql dialect calls
  postgresql-15-orafce
  # the report's data as a spreadsheet, and the reader its tests check it with
  libxlsxwriter-dev python3-openpyxl
  # the Debian package (scripts/package.sh), its checker, and what its check runs
  debhelper lintian bash-completion man-db
  # the C library's messages in the users' languages (a failed save names its reason in Portuguese)
  libc-l10n
  # the spreadsheet the drill-down's exports are opened with in its tests
  libreoffice-calc-nogui
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The plants' workstations run in Brazilian Portuguese; the tests run there too, under
# en_US to show that a chosen locale is followed, and under tr_TR, whose case rules ("i"
# upper-cases to "İ") no identifier may follow.
for loc in pt_BR.UTF-8 en_US.UTF-8 tr_TR.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qix "${loc/UTF-8/utf8}"; then
    $SUDO sed -i "s/^# *\(${loc} UTF-8\)/\1/" /etc/locale.gen
    grep -qx "${loc} UTF-8" /etc/locale.gen || echo "${loc} UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  fi
done
