#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy; every warning an error) on the C++ files changed since a base commit, and
# reports warnings only in those files, so a change answers for what it touches and not for older code.
#   scripts/clang-tidy-changed.sh [base]   base: a commit; default below, or PELLWICK_TIDY_BASE
# The default base is a fixed commit of the history, so a fresh clone gives the same list on every machine;
# raise it once the files changed since then are clean. A changed header is checked through the source file
# of the same name. Needs the compile database of build/ (./test.sh leaves it) and, for fuzz/, of build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-${PELLWICK_TIDY_BASE:-29f4bae01f8ea9f5e6179e84cd47366ebb3c810c}}
build_dir=${PELLWICK_BUILD_DIR:-build}
fuzz_build_dir=${PELLWICK_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${PELLWICK_TIDY_JOBS:-$(nproc)}

mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- \
  'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'tools/*.cpp' 'tools/*.h' | sort -u)
if [ ${#changed[@]} -eq 0 ]; then
  echo "clang-tidy: no C++ file changed since $base"
  exit 0
fi

# Warnings count only in the changed files; the names start at the repository root.
filter=$(printf "{\"name\":\"$PWD/%s\"}," "${changed[@]}")
filter="[${filter%,}]"

# The translation units to run: the changed sources, and the source beside each changed header.
units=()
for file in "${changed[@]}"; do
  source=${file%.*}.cpp
  if [ -f "$source" ]; then
    units+=("$source")
  fi
done
mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u)

run_tidy() {
  local database=$1
  shift
  printf '%s\n' "$@" | xargs -d '\n' -P "$jobs" -n 1 clang-tidy-14 -p "$database" --quiet \
    --extra-arg=-Wno-unknown-warning-option --line-filter="$filter"
}

project_units=()
fuzz_units=()
for unit in "${units[@]}"; do
  case "$unit" in
    fuzz/*) fuzz_units+=("$unit") ;;
    *)
      # Sources the build does not compile (a tool left out of it) have no flags to check with.
      if grep -q "\"file\": \"$PWD/$unit\"" "$build_dir/compile_commands.json"; then
        project_units+=("$unit")
      fi
      ;;
  esac
done
echo "clang-tidy on ${#project_units[@]} project and ${#fuzz_units[@]} fuzz source files changed since $base"
if [ ${#project_units[@]} -gt 0 ]; then
  run_tidy "$build_dir" "${project_units[@]}"
fi
if [ ${#fuzz_units[@]} -gt 0 ]; then
  run_tidy "$fuzz_build_dir" "${fuzz_units[@]}"
fi
