#!/usr/bin/env bash
# The SDK's first program, as its reference and docs/sdk.md show it, prints its line on the
# virtual printer: the job's text is "Hello, printer" and the program exits 0.
set -euo pipefail
hello=$1
printer=$2
work=$(mktemp -d)
"$printer" --headless --no-discovery --port 0 --out "$work" > "$work/printer.txt" &
pid=$!
trap 'kill "$pid" 2> /dev/null; wait "$pid" 2> /dev/null; rm -rf "$work"' EXIT
port=
for _ in $(seq 300); do
  port=$(sed -n 's/^Listening on [0-9.]*:\([0-9]*\).*/\1/p' "$work/printer.txt")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the virtual printer did not start"; cat "$work/printer.txt"; exit 1; }

"$hello" 127.0.0.1 "$port"
# The print-result query ended and saved the job before the program heard "printed".
[ "$(cat "$work/job-0001.txt")" = "Hello, printer" ] ||
  { echo "the job's text:"; cat "$work/job-0001.txt"; exit 1; }
echo "printed: Hello, printer"
