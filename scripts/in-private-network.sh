#!/usr/bin/env bash
# Runs a command in a new network namespace whose only interface is loopback, brought up.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --net -- bash -c 'ip link set lo up && exec "$@"' bash "$@"
fi
exec unshare --net --map-root-user -- bash -c 'ip link set lo up && exec "$@"' bash "$@"
