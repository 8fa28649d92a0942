#!/usr/bin/env bash
# The printer's condition, read by the SDK's status query and the one decoder, shows in IPP:
# the virtual printer out of paper makes printer-state-reasons media-empty, a job sent then
# waits ("Waiting for paper") and prints and completes once the printer has paper again (here
# the printer is switched off, loaded and on again on the same port). A job the printer reports
# as not printed ends aborted.
set -euo pipefail
here=$(dirname "$0")
fixtures=$3
source "$here/app_fixture.sh" "$1" "$2"
tests=/usr/share/cups/ipptool

reasons() {
  ipptool -tv "$uri" "$tests/get-printer-attributes.test" | sed -n 's/.*printer-state-reasons (.*) = //p'
}
job_states() { ipptool -tv "$uri" "$here/job-states.test"; }

start_virtual_printer --paper-out
first_printer=${pids[-1]}
start_app --printer "receipt=tcp:127.0.0.1:$printer_port"
uri="ipp://127.0.0.1:$app_port/ipp/print/receipt"

wait_for '[[ "$(reasons)" == *media-empty* ]]' || fail "no media-empty: $(reasons)"
echo "paper out: printer-state-reasons $(reasons)"

"$fixtures" make "$work"
ipptool -t -f "$work/frame.png" -d filetype=image/png "$uri" "$tests/print-job.test" \
  > "$work/print.log" || fail "print-job.test"
wait_for '[[ "$(job_states)" == *"Waiting for paper"* ]]' || fail "the job does not wait: $(job_states)"
job_states | grep -q 'job-state (enum) = processing' || fail "the job is not processing"
[ "$(saved_jobs)" -eq 0 ] || fail "a job printed without paper"
echo "the job waits: $(job_states | sed -n 's/.*job-state-message (textWithoutLanguage) = //p')"

kill "$first_printer"
wait "$first_printer" 2> /dev/null || true
"$virtual_printer" --headless --no-discovery --port "$printer_port" --out "$work/jobs" \
  > "$work/virtual-printer-2.log" 2>&1 &
pids+=($!)
wait_for '[ "$(saved_jobs)" -ge 1 ]' || fail "the job never printed"
wait_for '[[ "$(job_states)" == *"job-state (enum) = completed"* ]]' ||
  fail "the job did not complete: $(job_states)"
wait_for '[[ "$(reasons)" != *media-empty* ]]' || fail "still media-empty"
echo "paper back: the job completed, printer-state-reasons $(reasons)"

# A printer that fails every job: the print-result query says so and the job is aborted.
kill "${pids[-1]}"
wait "${pids[-1]}" 2> /dev/null || true
"$virtual_printer" --headless --no-discovery --port "$printer_port" --out "$work/jobs" \
  --fail-jobs > "$work/virtual-printer-3.log" 2>&1 &
pids+=($!)
wait_for "grep -q '^Listening on' '$work/virtual-printer-3.log'" || fail "no third printer"
ipptool -t -f "$work/frame.png" -d filetype=image/png "$uri" "$tests/print-job.test" \
  > "$work/print-2.log" || fail "print-job.test"
wait_for '[[ "$(job_states)" == *"job-state (enum) = aborted"* ]]' ||
  fail "the failed job was not aborted: $(job_states)"
echo "a failed job: $(job_states | grep -A1 'aborted' | tail -1)"
echo PASS
