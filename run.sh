#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pellwick on its demo: a sample site, its server copy and the
# agent under PHP's built-in server on loopback.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
# Only the programs the demo runs; ./test.sh builds the rest.
./scripts/build.sh --target pellwick pellwick-cli pellwick-demo-setup
build_dir=${PELLWICK_BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: run under a desktop session, or through xvfb-run." >&2
  exit 1
fi

demo_dir=${PELLWICK_DEMO_DIR:-$build_dir/demo}
mkdir -p "$demo_dir"
server_log="$demo_dir/php-server.log"

# PHP reports server times in its own zone; the local one makes the unchanged files compare as identical.
zone=${TZ:-}
if [ -z "$zone" ] || [ ! -e "/usr/share/zoneinfo/$zone" ]; then
  zone=$(cat /etc/timezone 2>/dev/null || readlink /etc/localtime 2>/dev/null | sed 's|.*/zoneinfo/||' || true)
fi
zone=${zone:-UTC}

php_pid=
stop_server() {
  if [ -n "$php_pid" ]; then
    kill "$php_pid" 2>/dev/null || true
    wait "$php_pid" 2>/dev/null || true
    php_pid=
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

# Another program may take the free port before php binds it: then try another one.
agent_url=
for attempt in 1 2 3; do
  port=$(php -r '$s = stream_socket_server("tcp://127.0.0.1:0"); $n = stream_socket_get_name($s, false); echo substr($n, strrpos($n, ":") + 1);')
  setup_output=$("$build_dir/src/demo/pellwick-demo-setup" "$demo_dir" "$port")
  agent_url=$(sed -n 's/^agent URL: *//p' <<<"$setup_output")
  web_root=$(sed -n 's/^web root: *//p' <<<"$setup_output")
  php -d "date.timezone=$zone" -S "127.0.0.1:$port" -t "$web_root" >"$server_log" 2>&1 &
  php_pid=$!
  # Up to 10 s for the agent to answer with its version section.
  for _ in $(seq 100); do
    if ! kill -0 "$php_pid" 2>/dev/null; then
      break
    fi
    if php -r 'exit(strpos((string)@file_get_contents($argv[1]), "[script version]") === false ? 1 : 0);' \
      "$agent_url"; then
      break 2
    fi
    sleep 0.1
  done
  stop_server
  if [ "$attempt" -eq 3 ]; then
    echo "The demo's web server did not answer on port $port; its log ($server_log):" >&2
    cat "$server_log" >&2
    exit 1
  fi
done

echo "$setup_output"
echo "PHP server: 127.0.0.1:$port (pid $php_pid, log $server_log)"
PELLWICK_DATA_DIR="$(cd "$demo_dir/data" && pwd)" "$build_dir/src/gui/pellwick" demo "$@"
