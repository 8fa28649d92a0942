#!/usr/bin/env bash
# Builds the Debian packages libkvsdk1, libkvsdk-dev and corvanta into build/default/packages.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/default -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr > /dev/null
cmake --build build/default -j "$(nproc)"
rm -rf build/default/packages
cpack --config build/default/CPackConfig.cmake -B build/default/packages
lintian --fail-on error build/default/packages/*.deb
