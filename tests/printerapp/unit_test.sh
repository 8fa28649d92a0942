#!/usr/bin/env bash
# systemd reads the service unit without a complaint (the program from this build standing in
# for the installed one), and the unit starts the program with the state folder systemd gives it.
set -euo pipefail
unit=$1
program=$2
command -v systemd-analyze > /dev/null || { echo "SKIP: no systemd-analyze"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|/usr/bin/corvanta-printer-app|$program|" "$unit" > "$work/corvanta-printer-app.service"
out=$(systemd-analyze verify --man=no "$work/corvanta-printer-app.service" 2>&1) ||
  { echo "$out"; exit 1; }
[ -z "$out" ] || { echo "$out"; exit 1; }
grep -qx 'StateDirectory=corvanta-printer-app' "$unit"
grep -q '^ExecStart=/usr/bin/corvanta-printer-app .*--state-dir /var/lib/corvanta-printer-app' "$unit"
echo "the unit checks out"
