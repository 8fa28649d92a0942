# Helpers of the agent's program tests: processes started here are stopped on exit, outcomes are
# waited for with a generous deadline and never timed.
set -euo pipefail

WORK=$(mktemp -d /tmp/agent-test-XXXXXX)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$WORK"/*.log; do [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }; done
  exit 1
}

# wait_for DESCRIPTION COMMAND...: runs COMMAND every 0.2 s until it succeeds, two minutes at most.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + 120))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what within two minutes"
    sleep 0.2
  done
}

# start_printer NAME [OPTIONS...]: a headless virtual printer on a free port; sets PORT_<NAME>
# (reusing the port it had, when it had one) and PID_<NAME>.
start_printer() {
  local name=$1
  shift
  local port_var="PORT_$name" port=0
  [ -n "${!port_var:-}" ] && port=${!port_var}
  "$VIRTUAL_PRINTER" --headless --no-discovery --port "$port" --out "$WORK/jobs-$name" "$@" \
    >"$WORK/printer-$name.log" 2>&1 &
  local pid=$!
  PIDS+=("$pid")
  wait_for "printer $name listening" grep -q "Listening on" "$WORK/printer-$name.log"
  port=$(sed -n 's/^Listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/printer-$name.log")
  printf -v "PORT_$name" '%s' "$port"
  printf -v "PID_$name" '%s' "$pid"
}

stop_printer() {
  local pid_var="PID_$1"
  kill "${!pid_var}"
  wait "${!pid_var}" 2>/dev/null || true
}

# start_agent OPTIONS...: the agent on a free port; sets AGENT_URL and AGENT_PID.
start_agent() {
  "$AGENT" --listen 127.0.0.1:0 "$@" >"$WORK/agent.log" 2>&1 &
  AGENT_PID=$!
  PIDS+=("$AGENT_PID")
  wait_for "agent serving" grep -q "metrics on" "$WORK/agent.log"
  AGENT_URL=$(sed -n 's/.*metrics on \(http:[^ ]*\)\/metrics$/\1/p' "$WORK/agent.log" | head -n 1)
}

# metric_is SERIES VALUE: the agent's exposition has the series (name and labels as written)
# with that value.
metric_is() {
  curl -sf "$AGENT_URL/metrics" | grep -qxF "$1 $2"
}

# start_notify_socket: a service manager's notify socket of the test's own at $WORK/notify.sock,
# recording every message as a line of $WORK/notify.txt.
start_notify_socket() {
  python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(sys.argv[1])
while True:
    print(s.recv(4096).decode().replace("\n", " "), flush=True)
' "$WORK/notify.sock" >"$WORK/notify.txt" &
  PIDS+=($!)
  wait_for "the notify socket" test -S "$WORK/notify.sock"
}
