#!/usr/bin/env bash
# The agent as a systemd service: the unit passes systemd-analyze verify (and scores as hardened
# by systemd-analyze security), and the agent tells the notify socket READY=1, WATCHDOG=1 at
# the watchdog's pace, RELOADING=1 then READY=1 on SIGHUP, and STOPPING=1 on SIGTERM.
AGENT=$1
VIRTUAL_PRINTER=$2
UNIT=$3
source "$(dirname "$0")/agent_test_lib.sh"

# The unit as shipped, but starting the program just built.
sed "s|^ExecStart=/usr/bin/corvanta-agent|ExecStart=$AGENT|" "$UNIT" >"$WORK/corvanta-agent.service"
systemd-analyze verify --man=no "$WORK/corvanta-agent.service" >"$WORK/verify.log" 2>&1 ||
  fail "systemd-analyze verify: $(cat "$WORK/verify.log")"
exposure=$(systemd-analyze security --offline=true "$WORK/corvanta-agent.service" 2>/dev/null |
  sed -n 's/.*Overall exposure level for corvanta-agent.service: \([0-9.]*\).*/\1/p')
[ -n "$exposure" ] || fail "systemd-analyze security gave no exposure level"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) <= 3.0 else 1)" "$exposure" ||
  fail "the unit's exposure level is $exposure (more than 3.0, 'OK' or better expected)"

start_notify_socket

start_printer p
NOTIFY_SOCKET="$WORK/notify.sock" WATCHDOG_USEC=1000000 bash -c \
  'export WATCHDOG_PID=$$; exec "$@"' agent "$AGENT" --listen 127.0.0.1:0 \
  --printer "p=tcp:127.0.0.1:$PORT_p" >"$WORK/agent.log" 2>&1 &
AGENT_PID=$!
PIDS+=("$AGENT_PID")
wait_for "READY=1" grep -q "^READY=1 STATUS=Watching 1 printer(s)" "$WORK/notify.txt"
watchdogs() { [ "$(grep -c '^WATCHDOG=1' "$WORK/notify.txt")" -ge "$1" ]; }
wait_for "the watchdog pinged three times" watchdogs 3
kill -HUP "$AGENT_PID"
wait_for "RELOADING=1" grep -q "^RELOADING=1" "$WORK/notify.txt"
wait_for "READY=1 after reloading" test "$(grep -c '^READY=1' "$WORK/notify.txt")" -ge 2
kill -TERM "$AGENT_PID"
wait_for "STOPPING=1" grep -q "^STOPPING=1" "$WORK/notify.txt"
wait "$AGENT_PID" || fail "the agent did not end cleanly on SIGTERM"
echo "agent service test passed"
