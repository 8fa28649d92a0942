#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the desktop tool.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/default -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/default -j "$(nproc)"

exec build/default/app/corvanta "$@"
