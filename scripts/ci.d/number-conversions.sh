#!/usr/bin/env bash
# Numbers read or written as data never follow the C library's locale: every
# Qt application sets LC_NUMERIC from the environment, and under pt_BR strtod
# reads "1.5" as 1 and printf writes 1.5 as "1,5". This check fails on any
# locale-dependent C or C++ conversion of a floating-point number outside the
# allow-list beside it (number-conversions.allow, one path a line with why).
# Data goes through std::from_chars/std::to_chars or QLocale::c(); what a
# person reads or types, through QLocale().
set -euo pipefail
cd "$(dirname "$0")/../.."
allow=scripts/ci.d/number-conversions.allow

patterns=(
  '\b(strtod|strtof|strtold|atof)\s*\('                     # C library reads
  '\bstd::sto(d|f|ld)\s*\('                                 # C++ reads through strtod
  '\b(v?f|v?sn?|v?)scanf\s*\('                              # scanf family
  # printf-family float formats; "%%" is a literal percent sign, not the start of one
  '"[^"]*(?<!%)(%%)*%[-+ #0]*[0-9*]*(\.[0-9*]+)?[lL]?[eEfFgG][^"]*"'
  '\bstd::to_string\s*\(\s*(static_cast<\s*(long\s+)?(double|float)\s*>|(double|float)\s*\(|[0-9]*\.[0-9])'
  '\bstd::(fixed|scientific|hexfloat|defaultfloat|setprecision)\b'  # streams of doubles
  '\b(std::)?(i|o)?stringstream\b'                          # streams that may carry doubles
)

allowed=()
while IFS= read -r line; do
  line=${line%%#*}
  line=${line%"${line##*[![:space:]]}"}
  [ -n "$line" ] && allowed+=("$line")
done <"$allow"

is_allowed() {
  local file=$1 entry
  for entry in "${allowed[@]}"; do
    case "$file" in "$entry" | "$entry"*/*) return 0 ;; esac
    [[ "$entry" == */ && "$file" == "$entry"* ]] && return 0
  done
  return 1
}

found=0
while IFS= read -r file; do
  is_allowed "$file" && continue
  for pattern in "${patterns[@]}"; do
    # Comment lines do not convert anything.
    if hits=$(grep -nP -- "$pattern" "$file" | grep -vP '^\d+:\s*(//|\*|/\*)'); then
      echo "$hits" | sed "s|^|$file:|"
      found=1
    fi
  done
done < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')

if [ "$found" -ne 0 ]; then
  echo "number-conversions: locale-dependent number conversions above; use std::from_chars/std::to_chars or" \
    "QLocale::c() for data, QLocale() for what a person reads, or add the file to $allow with why" >&2
  exit 1
fi
echo "number-conversions: no locale-dependent number conversion outside $allow"
