#!/usr/bin/env bash
# Builds the tests with sanitizers in a build folder of their own and runs them there.
#   scripts/sanitizer-tests.sh thread             the threaded tests under ThreadSanitizer (what CI runs)
#   scripts/sanitizer-tests.sh address,undefined  every test under AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=${1:?usage: scripts/sanitizer-tests.sh thread|address,undefined}
case "$sanitize" in
  thread) build_dir=${PELLWICK_TSAN_BUILD_DIR:-build-tsan} ;;
  address,undefined) build_dir=${PELLWICK_ASAN_BUILD_DIR:-build-asan} ;;
  *) echo "unknown sanitizer set: $sanitize" >&2; exit 2 ;;
esac

# The test programs whose code runs on more than one thread: the comparison worker, the HTTP client's stop
# from another thread, the single-instance listener, the upload worker, the folder watch, the change monitor
# and the content check, which hashes local files while it waits for the server; and the wizards, which open
# on what the comparison worker and the snapshot job under the window have just written.
threaded_tests=(core_tests http_client_tests app_tests upload_tests upload_server_tests platform_tests
  change_monitor_tests content_check_tests gui_wizard_tests)

# -O1 and line tables only: the reports still name file and line, and the build takes half the time, which
# keeps CI within its time on two cores.
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLWICK_WARNINGS_AS_ERRORS=ON \
    -DPELLWICK_SANITIZE="$sanitize" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
fi

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-suppressions.txt"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt"
export UBSAN_OPTIONS="print_stacktrace=1"
if [ "$sanitize" = thread ]; then
  known_targets=$(ninja -C "$build_dir" -t targets all)
  targets=()
  for target in "${threaded_tests[@]}"; do
    if grep -q "^$target:" <<<"$known_targets"; then
      targets+=("$target")
    fi
  done
  cmake --build "$build_dir" --target "${targets[@]}"
  failed=0
  for target in "${targets[@]}"; do
    program=$(find "$build_dir/tests" -type f -name "$target" -perm -u+x | head -n 1)
    echo "== $target under ThreadSanitizer"
    # ThreadSanitizer maps its shadow memory at fixed places; address-space randomisation can collide with it.
    if ! (cd "$(dirname "$program")" && TZ=Europe/Berlin LANG=C.UTF-8 setarch "$(uname -m)" -R "./$target"); then
      failed=$((failed + 1))
    fi
  done
  echo "ThreadSanitizer: $failed of ${#targets[@]} threaded test programs failed"
  [ "$failed" -eq 0 ]
else
  cmake --build "$build_dir"
  ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
fi
