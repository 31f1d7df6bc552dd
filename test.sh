#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh --tests
build_dir=${PELLWICK_BUILD_DIR:-build}
# ./run.sh may have configured the build before the test tools were installed: look for them again.
if [ -f "$build_dir/build.ninja" ]; then
  cmake "$build_dir" >/dev/null
fi
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
