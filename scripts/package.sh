#!/usr/bin/env bash
# Builds the Debian packages libkvsdk1, libkvsdk-dev (with the SDK's HTML reference) and corvanta
# into build/default/packages, and checks them with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The packages always carry the SDK's reference: without doxygen the build fails instead.
cmake -S . -B build/default -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DKV_BUILD_REFERENCE=ON > /dev/null
cmake --build build/default -j "$(nproc)"
rm -rf build/default/packages
cpack --config build/default/CPackConfig.cmake -B build/default/packages
lintian --fail-on error build/default/packages/*.deb
