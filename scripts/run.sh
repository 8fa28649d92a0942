#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the desktop tool with the virtual
# printer beside it on 127.0.0.1:9100, chosen and opened in the tool, so the first print is one
# click. The virtual printer stops when the tool exits; its PNGs and logs stay in its output
# folder. Arguments go to the tool (for example --port com:/dev/ttyUSB0:9600 to choose another).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/default -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr > /dev/null
cmake --build build/default -j "$(nproc)"

build/default/virtualprinter/corvanta-virtual-printer --address 127.0.0.1 --port 9100 &
printer=$!
trap 'kill "$printer" 2> /dev/null; wait "$printer" 2> /dev/null || true' EXIT
# The tool opens the printer at once, so it waits until the printer listens (at most 10 s).
for _ in $(seq 100); do
  (exec 3<> /dev/tcp/127.0.0.1/9100) 2> /dev/null && break
  sleep 0.1
done
if [ "$#" -eq 0 ]; then
  set -- --port tcp:127.0.0.1:9100 --open
fi
build/default/app/corvanta "$@"
