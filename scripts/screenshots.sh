#!/usr/bin/env bash
# Makes the screenshot the README and the AppStream data show, data/screenshots/first-print.png,
# from the real windows drawn offscreen, in a private network (the virtual printer takes 9100).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/default --target first_print_screenshot -j "$(nproc)"
QT_QPA_PLATFORM=offscreen bash scripts/in-private-network.sh \
  build/default/tests/first_print_screenshot data/screenshots/first-print.png
