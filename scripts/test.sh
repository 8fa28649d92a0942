#!/usr/bin/env bash
# Builds everything and runs every test: the normal build (SDK, tool, tests, benchmarks), then the
# SDK's and the tool's tests again under AddressSanitizer + UndefinedBehaviorSanitizer, the SDK's
# under ThreadSanitizer, then each libFuzzer target for 20 seconds. Tests run inside a private
# network namespace, so nothing they send leaves this machine.
#
# `--quick` is the inner loop: the normal build and its suites only (no sanitizer builds, no
# fuzzing). CI runs the whole.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh

jobs=$(nproc)
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "build/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > /dev/null
  cmake --build "build/$dir" -j "$jobs"
}

# The normal build installs under /usr, as its Debian packages do (give `cmake --install` a
# --prefix to install elsewhere).
configure_and_build default -DCMAKE_INSTALL_PREFIX=/usr
builds=(default)
if ! $quick; then
  configure_and_build asan -DKV_ENABLE_ASAN=ON -DKV_BUILD_APP=ON -DKV_BUILD_BENCH=OFF
  configure_and_build tsan -DKV_ENABLE_TSAN=ON -DKV_BUILD_APP=OFF -DKV_BUILD_BENCH=OFF
  builds+=(asan tsan)
fi

# The encoders' streams are fetched here, outside the private network the suites run in.
bash scripts/encoder-streams.sh

status=0
bash scripts/in-private-network.sh bash scripts/run-test-suites.sh "${builds[@]}" || status=1
$quick || bash scripts/fuzz.sh 20 || status=1
exit $status
