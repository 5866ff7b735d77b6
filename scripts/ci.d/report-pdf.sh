#!/usr/bin/env bash
# Report engine PDF read-back: a synthetic report written to PDF by the
# benchmark program, read back with poppler's tools (page count, texts,
# embedded fonts). Runs after ctest on the build of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build/asan}
BENCH="$BUILD_DIR/bench/platform/report/report-engine-bench"
if [ ! -x "$BENCH" ]; then
  echo "report-pdf: $BENCH not built" >&2
  exit 1
fi
for tool in pdftotext pdffonts pdfinfo; do
  command -v "$tool" >/dev/null || { echo "report-pdf: $tool missing (poppler-utils)" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen
"$BENCH" --pages 12 --pdf "$tmp/report.pdf" >"$tmp/bench.txt"
cat "$tmp/bench.txt"

pages=$(pdfinfo "$tmp/report.pdf" | awk '/^Pages:/ {print $2}')
made=$(awk '/^engine:/ {print $2}' "$tmp/bench.txt")
[ "$pages" = "$made" ] || { echo "report-pdf: PDF has $pages pages, page model $made" >&2; exit 1; }

pdftotext -layout "$tmp/report.pdf" "$tmp/report.txt"
for text in "Síntese de Produção" "TOTAL DO DESTINO:" "Linha de Produção:" "Supervisor da Rastreabilidade"; do
  grep -qF "$text" "$tmp/report.txt" || { echo "report-pdf: text not found: $text" >&2; exit 1; }
done
# The last page carries its number at the bottom right.
pdftotext -f "$pages" -l "$pages" -bbox "$tmp/report.pdf" "$tmp/last.html"
grep -qE "xMin=\"(4[6-9][0-9]|5[0-9][0-9])\.[0-9]+\" yMin=\"(7[6-9][0-9]|8[0-3][0-9])\.[0-9]+\".*>(Pag\.: ?)?$pages<" "$tmp/last.html" \
  || { echo "report-pdf: page number $pages not at the page foot" >&2; exit 1; }

# Every font embedded (column "emb"), all of them Liberation Sans.
pdffonts "$tmp/report.pdf" | tail -n +3 >"$tmp/fonts.txt"
[ -s "$tmp/fonts.txt" ] || { echo "report-pdf: no fonts listed" >&2; exit 1; }
if awk '{ if ($(NF-4) != "yes") bad=1 } END { exit bad ? 0 : 1 }' "$tmp/fonts.txt"; then
  echo "report-pdf: a font is not embedded" >&2; cat "$tmp/fonts.txt" >&2; exit 1
fi
if grep -qv "LiberationSans" "$tmp/fonts.txt"; then
  echo "report-pdf: unexpected font" >&2; cat "$tmp/fonts.txt" >&2; exit 1
fi
echo "report-pdf: $pages pages, texts and embedded fonts read back"
