#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh --tests
./scripts/build.sh
build_dir=${PELLWICK_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
