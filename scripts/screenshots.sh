#!/usr/bin/env bash
# Regenerates the pictures in docs/screenshots from the demo project, under a private Xvfb server.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${PELLWICK_BUILD_DIR:-build}
./scripts/build.sh --target pellwick-screenshots pellwick-demo-setup
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The pictures need the demo's files only; no server answers on this port.
"$build_dir/src/demo/pellwick-demo-setup" "$work/demo" 8765 >/dev/null
PELLWICK_DATA_DIR="$(cd "$work/demo/data" && pwd)" QT_QPA_PLATFORM=xcb LANG=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1280x800x24" "$build_dir/src/gui/pellwick-screenshots" docs/screenshots
