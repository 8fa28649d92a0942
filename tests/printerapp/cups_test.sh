#!/usr/bin/env bash
# Printing from any program: a private cupsd with a driverless queue made by
# `lpadmin -m everywhere` pointing at the application prints a PDF and a text file through
# CUPS's own filters onto the virtual printer's roll; OCR reads their words back from the roll's
# pictures, each job is cut and ends near its last line (no long blank tail). Needs root: cupsd
# runs jobs as lp. KEEP_ROLL=DIR keeps the PDF's picture there.
set -euo pipefail
here=$(dirname "$0")
fixtures=$3
source "$here/app_fixture.sh" "$1" "$2"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: cupsd needs root"; exit 0; }

start_virtual_printer
start_app --printer "receipt=tcp:127.0.0.1:$printer_port"
"$fixtures" make "$work"

cups=$work/cups
mkdir -p "$cups"/{bin,spool,cache,state,tmp}
chmod 755 "$cups"
chmod 777 "$cups/tmp"
for part in daemon filter backend; do ln -s "/usr/lib/cups/$part" "$cups/bin/$part"; done
cat > "$cups/cupsd.conf" <<CONF
Listen $cups/cups.sock
LogLevel ${CUPS_LOG_LEVEL:-info}
Browsing Off
WebInterface No
DefaultPolicy open
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy open>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat > "$cups/cups-files.conf" <<CONF
User lp
Group lp
ServerRoot $cups
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/tmp
ServerBin $cups/bin
AccessLog $cups/access_log
ErrorLog $work/cupsd-error.log
PageLog $cups/page_log
CONF
cupsd -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" &
pids+=($!)
export CUPS_SERVER=$cups/cups.sock
wait_for "[ -S '$cups/cups.sock' ]" || fail "cupsd did not start"
lpadmin -p receipt -E -v "ipp://127.0.0.1:$app_port/ipp/print/receipt" -m everywhere ||
  fail "lpadmin -m everywhere"
# cupsd writes the queue's PPD from the printer's attributes after lpadmin returns; a job queued
# before it is there finds no filters ("Unable to convert file 0 to printable format").
wait_for "grep -q '^\*cupsFilter2' '$cups/ppd/receipt.ppd' 2> /dev/null" ||
  fail "cupsd made no PPD with filters for the queue"

# words_read JOB WORD...: OCR of the job's picture holds every word.
check_job() {
  local number=$1 what=$2
  shift 2
  local png
  png=$(printf '%s/jobs/job-%04d.png' "$work" "$number")
  wait_for "[ -f '$png' ]" || fail "$what never reached the roll"
  local text
  text=$(OMP_THREAD_LIMIT=1 tesseract "$png" stdout -l eng --psm 6 2> /dev/null)
  for word in "$@"; do
    [[ "$text" == *"$word"* ]] || fail "$what: OCR did not read \"$word\" in: $text"
  done
  grep -q 'cut' "${png%.png}.log" || fail "$what: no cut"
  read -r width height left right top bottom <<< "$("$fixtures" ink "$png")"
  [ $((height - bottom)) -lt 200 ] || fail "$what: $((height - bottom)) rows of blank paper"
  echo "$what: ${height} rows, the last ink $((height - bottom)) rows before the end; read:" $text
}

lp -d receipt "$work/receipt.pdf" > /dev/null || fail "lp of the PDF"
check_job 1 "the PDF" RECEIPT Coffee Bagel TOTAL Thank
[ -z "${KEEP_ROLL:-}" ] || cp "$work/jobs/job-0001.png" "$KEEP_ROLL/cups-pdf-on-the-roll.png"
lp -d receipt "$work/receipt.txt" > /dev/null || fail "lp of the text"
check_job 2 "the text file" PRINTED CUPS plain TOTAL
echo PASS
