# Sourced by the printer application's tests: a virtual printer and the application in a
# temporary folder, both stopped when the test's shell exits. Arguments of the sourcing script:
# the application, the virtual printer.
app_program=$1
virtual_printer=$2
work=$(mktemp -d)
export QT_QPA_PLATFORM=offscreen
chmod 755 "$work"
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
  if [ -n "${KEEP_WORK:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap stop_all EXIT

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do echo "--- $log"; tail -40 "$log"; done
  exit 1
}

# Waits until the shell command given holds, for up to three minutes (CUPS's filters are slow
# on a loaded machine).
wait_for() {
  for _ in $(seq 1800); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# start_virtual_printer [--answer-discovery] [OPTION...]: sets printer_port; jobs land in
# $work/jobs. The printer answers the SDK's network search only when asked to.
start_virtual_printer() {
  local discovery=--no-discovery
  if [ "${1:-}" = --answer-discovery ]; then
    discovery=
    shift
  fi
  mkdir -p "$work/jobs"
  "$virtual_printer" --headless $discovery --port 0 --out "$work/jobs" "$@" \
    > "$work/virtual-printer.log" 2>&1 &
  pids+=($!)
  wait_for "grep -q '^Listening on' '$work/virtual-printer.log'" || fail "no virtual printer"
  printer_port=$(sed -n 's/^Listening on [0-9.]*:\([0-9]*\).*/\1/p' "$work/virtual-printer.log")
}

# start_app --printer NAME=PORT ...: sets app_port and app_uri (the first printer's).
start_app() {
  app_port=$(free_port)
  "$app_program" --listen "127.0.0.1:$app_port" --state-dir "$work/state" "$@" \
    > "$work/app.log" 2>&1 &
  pids+=($!)
  wait_for "ipptool -q 'ipp://127.0.0.1:$app_port/ipp/system' get-system-attributes.test \
    2> /dev/null || grep -q 'Listening for connections on .127.0.0.1' '$work/app.log'" ||
    fail "the application did not start"
  sleep 0.5
}

# The number of job pictures the virtual printer has saved.
saved_jobs() { find "$work/jobs" -name 'job-*.png' | wc -l; }
