#!/usr/bin/env bash
# Fails when a C++ file under src/, tests/ or tools/ is not laid out as .clang-format says; lists the places.
#   scripts/format-check.sh        check (what CI runs)
#   scripts/format-check.sh --fix  rewrite the files that are not formatted
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
fi
