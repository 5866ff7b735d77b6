#!/usr/bin/env bash
# The Debian packages: built from the tree (scripts/package.sh, lintian errors
# fail it), then used as a plant's IT would. The tools run from the unpacked
# package find the plug-in and the extension where the package puts them, print
# the project's version and have manual pages and completion; as root (CI) the
# package is installed with apt, a report is written from /usr/bin, the example
# timer is checked by systemd, and `apt purge` leaves nothing behind.
set -euo pipefail
cd "$(dirname "$0")/../.."
fail() { echo "package: $*" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

# scripts/test.sh built the packages as its Release build; run alone, this builds them.
[ -n "${R20_PACKAGE_BUILT:-}" ] || bash scripts/package.sh
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
deb=$PWD/out/r20-rastreabilidade_${version}_${arch}.deb
dev=$PWD/out/r20-rastreabilidade-dev_${version}_${arch}.deb

tmp=$(mktemp -d /tmp/r20-package.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"
dpkg-deb -x "$dev" "$tmp/root"
lib=$tmp/root/usr/lib/$multiarch/r20
for f in "$lib/libr20_rastreabilidade.so" "$lib/r20_sqlite_functions.so" \
  "$tmp/root/usr/include/r20/r20_rastreabilidade.h" \
  "$tmp/root/usr/share/doc/r20-rastreabilidade/examples/r20-relatorio-diario.timer"; do
  [ -f "$f" ] || fail "$f is not in the package"
done

# Every tool says the project's version, and has its manual page and completion.
for tool in r20-report r20-sql r20-plantdb r20-host; do
  got=$("$tmp/root/usr/bin/$tool" --version)
  [ "$got" = "$tool $version" ] || fail "$tool --version says '$got'"
  page=$tmp/root/usr/share/man/man1/$tool.1.gz
  [ -f "$page" ] || fail "no manual page for $tool"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$tool.1: $warnings"
  [ -f "$tmp/root/usr/share/bash-completion/completions/$tool" ] || fail "no completion for $tool"
done
# The completion offers the options.
offered=$(bash -c "source /usr/share/bash-completion/bash_completion
  source '$tmp/root/usr/share/bash-completion/completions/r20-report'
  COMP_WORDS=(r20-report --xl); COMP_CWORD=1; COMP_LINE='r20-report --xl'; COMP_POINT=\${#COMP_LINE}
  _r20_report; printf '%s ' \"\${COMPREPLY[@]}\"")
[ "$offered" = "--xlsx --xlsx-lots " ] || fail "completion of --xl offers '$offered'"

# The unpacked tools find the unpacked plug-in and extension, not the build tree's.
plant=$tmp/plant
"$tmp/root/usr/bin/r20-plantdb" create --demo --size tiny "$plant" >/dev/null
export R20_CONFIG=$plant/r20.conf
"$tmp/root/usr/bin/r20-host" --help | grep -qF "$lib/libr20_rastreabilidade.so" \
  || fail "r20-host does not default to the package's plug-in"
"$tmp/root/usr/bin/r20-host" "$plant/connection.txt" >/dev/null
day=$(date +%d/%m/%Y)
"$tmp/root/usr/bin/r20-report" --settings "$plant/connection.txt" --production "$day" --quiet \
  --output "$tmp/r20.pdf"
[ "$(pdfinfo "$tmp/r20.pdf" | sed -n 's/^Pages: *//p')" -ge 1 ] || fail "the report has no page"
# Through the SQLite ODBC driver, the extension is loaded from the package's folder.
cp "$plant/connection.txt" "$tmp/odbc.txt"
sed -i "s|^SERVER NAME=.*|SERVER NAME=odbc:Driver=SQLite3;Database=$plant/plant.db|" "$tmp/odbc.txt"
cp "$plant/r20.conf" "$tmp/odbc.conf"
echo "SQL DIALECT=sqlite" >>"$tmp/odbc.conf"
chmod 600 "$tmp/odbc.txt" "$tmp/odbc.conf"
company=$(R20_CONFIG=$tmp/odbc.conf "$tmp/root/usr/bin/r20-sql" --settings "$tmp/odbc.txt" \
  "select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual" | tail -n 1)
[ "$company" = 1 ] || fail "r20-sql through the SQLite ODBC driver read company '$company'"

if [ "$(id -u)" -ne 0 ]; then
  echo "package: not root, the installation with apt is not tried"
  exit 0
fi
if dpkg-query -W -f='${Status}' r20-rastreabilidade 2>/dev/null | grep -q "install ok installed"; then
  fail "r20-rastreabilidade is installed on this machine already; purge it first"
fi
trap 'apt-get purge -y -qq r20-rastreabilidade-dev r20-rastreabilidade >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" "$dev" >/dev/null
[ "$(command -v r20-report)" = /usr/bin/r20-report ] || fail "r20-report is not on the PATH"
r20-report --settings "$plant/connection.txt" --production "$day" --quiet --output "$tmp/installed.pdf"
cmp -s <(pdftotext "$tmp/r20.pdf" -) <(pdftotext "$tmp/installed.pdf" -) \
  || fail "the installed r20-report wrote another report"
man -w r20-report >/dev/null || fail "man r20-report finds no page"
if command -v systemd-analyze >/dev/null; then
  # Only the units' own syntax: their user and folders are the plant's to make.
  cp /usr/share/doc/r20-rastreabilidade/examples/r20-relatorio-diario.* "$tmp/"
  out=$(systemd-analyze verify "$tmp/r20-relatorio-diario.timer" 2>&1 | grep -v "Failed to resolve user\|Command 'man" || true)
  [ -z "$out" ] || fail "systemd-analyze: $out"
fi
# The example service's own command, as systemd would run it ($$ and %% unescaped), on a plant
# whose last production day was yesterday: yesterday's report lands in the folder by its date.
unit=/usr/share/doc/r20-rastreabilidade/examples/r20-relatorio-diario.service
command=$(sed -n '/^ExecStart=/,/[^\\]$/p' "$unit" | sed -e 's/^ExecStart=//' -e 's/\\$//' | tr -d '\n' \
  | sed -e "s|^/bin/sh -euc '||" -e "s|'\$||" -e 's/\$\$/$/g' -e 's/%%/%/g')
yesterday=$tmp/yesterday
"$tmp/root/usr/bin/r20-plantdb" create --demo --size tiny --last-day "$(date -d yesterday +%F)" "$yesterday" >/dev/null
mkdir "$tmp/daily"
R20_CONFIG=$yesterday/r20.conf R20_CONEXAO=$yesterday/connection.txt R20_PASTA=$tmp/daily R20_FILA= \
  R20_PLANILHA=sim sh -euc "$command" || fail "the daily service's command failed"
[ -s "$tmp/daily/R20-$(date -d yesterday +%F).pdf" ] && [ -s "$tmp/daily/R20-$(date -d yesterday +%F).xlsx" ] \
  || fail "the daily service wrote $(ls "$tmp/daily")"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq r20-rastreabilidade-dev r20-rastreabilidade >/dev/null
left=$(ls -d /usr/lib/"$multiarch"/r20 /usr/include/r20 /usr/share/doc/r20-rastreabilidade \
  /usr/share/man/man1/r20-report.1.gz /usr/bin/r20-report 2>/dev/null || true)
[ -z "$left" ] || fail "apt purge left: $left"
echo "package: r20-rastreabilidade $version built, lintian clean of errors, installed, run and purged"
