#!/usr/bin/env bash
# One code style for the whole tree: every C and C++ file as .clang-format lays it out.
# Fix a failure with: git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v clang-format >/dev/null || { echo "code-style: clang-format missing" >&2; exit 1; }
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror
echo "code-style: every C and C++ file follows .clang-format"
