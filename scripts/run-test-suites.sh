#!/usr/bin/env bash
# Runs the suites of the builds named (default: every build scripts/test.sh makes: default, asan,
# tsan); meant to run inside a private network namespace (scripts/in-private-network.sh). Fails if
# any suite fails, after running them all.
set -uo pipefail
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp

status=0
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(default asan tsan)
for build in "${builds[@]}"; do
  echo "=== tests: $build ==="
  # ThreadSanitizer needs the narrower address layout that setarch -R gives on newer kernels.
  runner=()
  [ "$build" = tsan ] && runner=(setarch "$(uname -m)" -R)
  "${runner[@]}" ctest --test-dir "build/$build" --output-on-failure -j "$(nproc)" || status=1
done
exit $status
