#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs each for the given number of seconds (default 20), all at once, starting from its seed
# corpus in fuzz/corpus/<target>. New inputs go to a temporary directory, so the repository's
# corpus stays as committed. Fails if any target finds a crash; the crashing input is kept in
# build/fuzz/findings. Run it longer by hand: bash scripts/fuzz.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_BUILD_FUZZERS=ON -DKV_BUILD_APP=OFF -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF > /dev/null
cmake --build build/fuzz -j "$(nproc)"

targets=(ImageFuzzer TextAndCodeFuzzer PagePlacementFuzzer DiscoveryAnswerFuzzer DeviceListFuzzer
         PortNameFuzzer
         VirtualPrinterFuzzer ExchangeExplainerFuzzer TextImageFuzzer)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build/fuzz/findings
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# fontconfig keeps a few hundred bytes of its own unreachable after its first sort (text
# pictures choose fonts with it); that is not a leak of ours, so the tests' suppressions apply.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  build/fuzz/fuzz/"$target" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target-" \
    "$work/$target" "fuzz/corpus/$target" > "$work/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/${targets[$i]}.log" | grep -o '[0-9]*$')
    echo "fuzz ${targets[$i]}: ${runs:-?} inputs, no finding"
  else
    echo "fuzz ${targets[$i]}: FAILED"
    tail -n 60 "$work/${targets[$i]}.log"
    status=1
  fi
done
exit $status
