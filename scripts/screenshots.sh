#!/usr/bin/env bash
# Makes the screenshots the README and the AppStream data show, data/screenshots/first-print.png
# and data/screenshots/trace.png, from the real windows drawn offscreen, in a private network
# (the virtual printer takes 9100).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/default --target first_print_screenshot trace_screenshot -j "$(nproc)"
QT_QPA_PLATFORM=offscreen bash scripts/in-private-network.sh \
  build/default/tests/first_print_screenshot data/screenshots/first-print.png
QT_QPA_PLATFORM=offscreen bash scripts/in-private-network.sh \
  build/default/tests/trace_screenshot data/screenshots/trace.png
