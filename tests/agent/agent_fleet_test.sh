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

first=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
[ "$first" -lt 65000 ] || first=40000
last=$((first + 4))
"$VIRTUAL_PRINTER" --ports "$first-$last" --no-discovery --out "$WORK/jobs" >"$WORK/printers.log" 2>&1 &
PIDS+=($!)
wait_for "the printers listening" grep -q "^Listening on 127.0.0.1:$first-$last (5 printers)" "$WORK/printers.log"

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
