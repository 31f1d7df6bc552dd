#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pellwick.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/build.sh
build_dir=${PELLWICK_BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: run under a desktop session, or through xvfb-run." >&2
  exit 1
fi
exec "$build_dir/src/gui/pellwick" "$@"
