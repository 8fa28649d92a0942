#!/usr/bin/env bash
# A fleet on one machine: one virtual printer program serving a printer on each port of
# --ports FIRST-LAST, each with its own jobs folder, all watched by one agent.
AGENT=$1
VIRTUAL_PRINTER=$2
source "$(dirname "$0")/agent_test_lib.sh"

# Bad ranges are refused, naming the option.
for range in 9100 9101-9100 9100-20000 0-3; do
  "$VIRTUAL_PRINTER" --ports "$range" --out "$WORK/bad" >"$WORK/bad.out" 2>&1 &&
    fail "--ports $range was taken"
  grep -q "^--ports takes FIRST-LAST" "$WORK/bad.out" || fail "--ports $range: $(cat "$WORK/bad.out")"
done

# Five ports in a row that are free now, below the range the kernel hands out for outgoing
# connections (other tests running beside this one take ports from there); taken by another
# program before the printers listen, a new range is tried.
free_range() {
  python3 - <<'PY'
import random, socket
while True:
    first = random.randrange(20000, 32000)
    sockets = []
    try:
        for port in range(first, first + 5):
            s = socket.socket(); s.bind(("127.0.0.1", port)); sockets.append(s)
        print(first); break
    except OSError:
        pass
    finally:
        for s in sockets: s.close()
PY
}
for attempt in $(seq 10); do
  first=$(free_range)
  last=$((first + 4))
  "$VIRTUAL_PRINTER" --ports "$first-$last" --no-discovery --out "$WORK/jobs" >"$WORK/printers.log" 2>&1 &
  printers=$!
  wait_for "the printers listening or refusing" \
    grep -qE "^(Listening on 127.0.0.1:$first-$last \(5 printers\)|Cannot listen)" "$WORK/printers.log"
  if grep -q "^Listening on 127.0.0.1:$first-$last (5 printers)" "$WORK/printers.log"; then
    PIDS+=("$printers")
    break
  fi
  wait "$printers" 2>/dev/null || true
  [ "$attempt" -lt 10 ] || fail "no free range of five ports: $(cat "$WORK/printers.log")"
done

arguments=()
for port in $(seq "$first" "$last"); do arguments+=(--printer "p$port=tcp:127.0.0.1:$port"); done
start_agent "${arguments[@]}" --interval 0.5
for port in $(seq "$first" "$last"); do
  wait_for "printer p$port up" metric_is "corvanta_printer_up{port_kind=\"tcp\",printer=\"p$port\"}" 1
done

# A job sent to one printer lands in its folder alone.
middle=$((first + 2))
printf 'Only on %s\n\x1dV\x00' "$middle" >"/dev/tcp/127.0.0.1/$middle"
wait_for "the job's text" grep -qx "Only on $middle" "$WORK/jobs/port-$(printf %05d "$middle")/job-0001.txt"
for port in $(seq "$first" "$last"); do
  [ "$port" = "$middle" ] && continue
  [ -z "$(ls -A "$WORK/jobs/port-$(printf %05d "$port")")" ] || fail "printer $port got a job"
done
echo "agent fleet test passed"
