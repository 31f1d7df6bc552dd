#!/usr/bin/env bash
# Configures (once) and builds Pellwick into ./build; extra arguments go to cmake --build.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${PELLWICK_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLWICK_WARNINGS_AS_ERRORS=ON
fi
cmake --build "$build_dir" "$@"
