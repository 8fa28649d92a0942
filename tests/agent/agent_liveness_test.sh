#!/usr/bin/env bash
# The agent's liveness: /healthz answers 200 "ok" while it polls, and 503 with the reason once a
# printer's poll never ends and holds the only worker while another printer is due; the
# watchdog is then no longer pinged (the status says why), so systemd would restart it.
AGENT=$1
VIRTUAL_PRINTER=$2
source "$(dirname "$0")/agent_test_lib.sh"

# A network printer that takes the connection and never answers: it listens, accepts nothing.
python3 - "$WORK/silent-port" <<'PY' &
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(8)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
while True:
    time.sleep(60)
PY
PIDS+=($!)
wait_for "the silent printer" test -s "$WORK/silent-port"
SILENT_PORT=$(cat "$WORK/silent-port")

start_notify_socket

start_printer p
cat >"$WORK/agent.conf" <<CONF
interval: 1
printers:
  - name: silent
    port: tcp:127.0.0.1:$SILENT_PORT
    timeout: 600
  - name: p
    port: tcp:127.0.0.1:$PORT_p
    timeout: 1
CONF

health() { curl -s -o "$WORK/health.txt" -w '%{http_code}' "$AGENT_URL/healthz"; }
health_is() { [ "$(health)" = "$1" ]; }

# Two workers: the silent printer holds one, p goes on answering on the other.
start_agent --config "$WORK/agent.conf" --workers 2
wait_for "p answering" metric_is "corvanta_printer_up{port_kind=\"tcp\",printer=\"p\"}" 1
health_is 200 || fail "/healthz answered $(health) with two workers"
[ "$(cat "$WORK/health.txt")" = "ok" ] || fail "/healthz said: $(cat "$WORK/health.txt")"
kill "$AGENT_PID"

# One worker, held by the poll that never ends: p waits, the agent is stuck.
NOTIFY_SOCKET="$WORK/notify.sock" WATCHDOG_USEC=1000000 bash -c \
  'export WATCHDOG_PID=$$; exec "$@"' agent "$AGENT" --listen 127.0.0.1:0 \
  --config "$WORK/agent.conf" --workers 1 >"$WORK/agent.log" 2>&1 &
AGENT_PID=$!
PIDS+=("$AGENT_PID")
wait_for "agent serving" grep -q "metrics on" "$WORK/agent.log"
AGENT_URL=$(sed -n 's/.*metrics on \(http:[^ ]*\)\/metrics$/\1/p' "$WORK/agent.log" | head -n 1)
wait_for "/healthz answering 503" health_is 503
grep -q "^stuck: printer p is [0-9]* s past its poll" "$WORK/health.txt" ||
  fail "/healthz said: $(cat "$WORK/health.txt")"
stuck_notices() { [ "$(grep -c '^STATUS=Stuck: printer p' "$WORK/notify.txt")" -ge "$1" ]; }
wait_for "three watchdog periods stuck" stuck_notices 3
# No watchdog ping since the agent was first stuck.
sed -n '/^STATUS=Stuck/,$p' "$WORK/notify.txt" | grep -q '^WATCHDOG=1' &&
  fail "the watchdog was pinged while stuck: $(cat "$WORK/notify.txt")"
echo "agent liveness test passed"
