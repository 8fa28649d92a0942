#!/usr/bin/env bash
# The agent as a program: a bad configuration line named and nothing started; printers from the
# file and the command line watched; SIGHUP re-reads the file keeping what is known, and a bad
# file on re-reading keeps the configuration in use.
AGENT=$1
VIRTUAL_PRINTER=$2
MANUAL=$3
source "$(dirname "$0")/agent_test_lib.sh"

# Every option --help names is in the manual page.
for option in $("$AGENT" --help | grep -o -- '--[a-z]*' | sort -u); do
  grep -qF -- "${option//-/\\-}" "$MANUAL" || fail "the manual page lacks $option"
done

# A bad line: exit status 1, the line named, nothing listening.
printf 'printers:\n  - name: till1\n    port: tcp:127.0.0.1:0\n' >"$WORK/bad.conf"
set +e
"$AGENT" --config "$WORK/bad.conf" --listen 127.0.0.1:19464 >"$WORK/bad.out" 2>&1
status=$?
set -e
[ "$status" -eq 1 ] || fail "a bad configuration gave status $status"
grep -qF "$WORK/bad.conf:3: \"tcp:127.0.0.1:0\" ends with no usable port number" "$WORK/bad.out" ||
  fail "the bad line was not named: $(cat "$WORK/bad.out")"
! grep -q "Watching" "$WORK/bad.out" || fail "the agent started with a bad configuration"
! curl -sf http://127.0.0.1:19464/metrics >/dev/null || fail "something listens after a bad file"
"$AGENT" --config "$WORK/bad.conf" --check >/dev/null 2>&1 && fail "--check passed a bad file"

# A key with terminal control bytes (YAML's escapes in a quoted key) is named escaped, never
# sent to the terminal as it is.
printf 'printers:\n  - name: a\n    "\\e]0;owned\\a": 1\n' >"$WORK/escape.conf"
"$AGENT" --config "$WORK/escape.conf" --check >"$WORK/escape.out" 2>&1 && fail "a bad key was taken"
grep -qF 'escape.conf:3: unknown key "\x1B]0;owned\x07"' "$WORK/escape.out" ||
  fail "the key was not shown escaped: $(od -c "$WORK/escape.out" | head)"
! grep -q $'\033' "$WORK/escape.out" || fail "a control byte reached the terminal"

start_printer a
start_printer b --paper-out
printf 'interval: 0.3\nprinters:\n  - name: a\n    port: tcp:127.0.0.1:%s\n    labels: {shop: "042"}\n' \
  "$PORT_a" >"$WORK/agent.conf"
start_agent --config "$WORK/agent.conf" --printer "b=tcp:127.0.0.1:$PORT_b" --interval 0.3

a='{port_kind="tcp",printer="a",shop="042"}'
b='{port_kind="tcp",printer="b"}'
wait_for "printer a up" metric_is "corvanta_printer_up$a" 1
wait_for "printer b's paper out" metric_is "corvanta_printer_paper_out$b" 1
metric_is "corvanta_printer_paper_out$a" 0 || fail "printer a's paper reported out"

# Re-read: a gets another label, c is added; b (from the command line) stays.
answered_before=$(curl -sf "$AGENT_URL/metrics" |
  sed -n "s/^corvanta_printer_status_queries_total{port_kind=\"tcp\",printer=\"b\",result=\"ok\"} //p")
printf 'interval: 0.3\nprinters:\n  - name: a\n    port: tcp:127.0.0.1:%s\n    labels: {shop: "043"}\n  - name: c\n    port: tcp:127.0.0.1:%s\n' \
  "$PORT_a" "$PORT_a" >"$WORK/agent.conf"
kill -HUP "$AGENT_PID"
a2='{port_kind="tcp",printer="a",shop="043"}'
wait_for "printer a's new label" metric_is "corvanta_printer_up$a2" 1
wait_for "printer c up" metric_is 'corvanta_printer_up{port_kind="tcp",printer="c"}' 1
! curl -sf "$AGENT_URL/metrics" | grep -qF 'shop="042"' || fail "the old label stayed"
answered_after=$(curl -sf "$AGENT_URL/metrics" |
  sed -n "s/^corvanta_printer_status_queries_total{port_kind=\"tcp\",printer=\"b\",result=\"ok\"} //p")
[ "${answered_after%.*}" -ge "${answered_before%.*}" ] ||
  fail "printer b's counts started again ($answered_before, then $answered_after)"
metric_is "corvanta_printer_paper_out$b" 1 || fail "printer b's state was lost on re-reading"

# A bad file on re-reading is named and the configuration in use stays.
printf 'printers:\n  - name: a\n    port: tcp:127.0.0.1:%s\n    colour: red\n' "$PORT_a" >"$WORK/agent.conf"
kill -HUP "$AGENT_PID"
wait_for "the bad re-read named" grep -qF "agent.conf:4: unknown key \"colour\"" "$WORK/agent.log"
grep -q "Kept the configuration in use" "$WORK/agent.log" || fail "no word of keeping the configuration"
metric_is 'corvanta_printer_up{port_kind="tcp",printer="c"}' 1 || fail "printer c dropped by a bad file"
echo "agent program test passed"
