#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the desktop tool with the virtual
# printer beside it on 127.0.0.1:9100 (open TCP 127.0.0.1 in the tool to print to it). The
# virtual printer stops when the tool exits; its PNGs and logs stay in its output folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/default -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/default -j "$(nproc)"

build/default/virtualprinter/corvanta-virtual-printer --address 127.0.0.1 --port 9100 &
printer=$!
trap 'kill "$printer" 2> /dev/null; wait "$printer" 2> /dev/null || true' EXIT
build/default/app/corvanta "$@"
