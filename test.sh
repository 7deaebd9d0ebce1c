#!/usr/bin/env bash
# Sets everything up and runs the whole test suite twice: a release build, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the tests of what runs on several threads
# (the ads service, the remote configuration and its server, background jobs) under
# ThreadSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/bootstrap" all
jobs="$(nproc)"
echo "== tests (release)"
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$here/build-asan" --output-on-failure -j "$jobs"
echo "== threaded tests (ThreadSanitizer)"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$here/build-tsan" --output-on-failure -j "$jobs" \
  -R "$(cat "$here/tests/tsan-tests.txt")"
