#!/usr/bin/env bash
# Regenerates the pictures in docs/screenshots from the demo project, under a private Xvfb server; the demo's
# agent runs under PHP's built-in server on loopback, so that the comparison page has a snapshot to show.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${PELLWICK_BUILD_DIR:-build}
./scripts/build.sh --target pellwick-screenshots pellwick-demo-setup pellwick-cli
work=$(mktemp -d)
php_pid=
cleanup() {
  if [ -n "$php_pid" ]; then
    kill "$php_pid" 2>/dev/null || true
    wait "$php_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

port=$(php -r '$s = stream_socket_server("tcp://127.0.0.1:0"); $n = stream_socket_get_name($s, false); echo substr($n, strrpos($n, ":") + 1);')
setup_output=$("$build_dir/src/demo/pellwick-demo-setup" "$work/demo" "$port")
agent_url=$(sed -n 's/^agent URL: *//p' <<<"$setup_output")
web_root=$(sed -n 's/^web root: *//p' <<<"$setup_output")
# The demo's times are local; PHP reports them in the zone given here.
zone=${TZ:-$(cat /etc/timezone 2>/dev/null || echo UTC)}
php -d "date.timezone=$zone" -S "127.0.0.1:$port" -t "$web_root" >"$work/php.log" 2>&1 &
php_pid=$!
for _ in $(seq 100); do
  if php -r 'exit(strpos((string)@file_get_contents($argv[1]), "[script version]") === false ? 1 : 0);' \
    "$agent_url"; then
    break
  fi
  sleep 0.1
done
data_dir="$(cd "$work/demo/data" && pwd)"
PELLWICK_DATA_DIR="$data_dir" "$build_dir/src/cli/pellwick-cli" snapshot demo >/dev/null
PELLWICK_DATA_DIR="$data_dir" QT_QPA_PLATFORM=xcb LANG=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1280x800x24" "$build_dir/tools/screenshots/pellwick-screenshots" docs/screenshots
