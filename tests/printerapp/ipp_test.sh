#!/usr/bin/env bash
# The printer application answers CUPS's ipptool: Debian's get-printer-attributes.test and
# print-job.test with a JPEG, a PNG and a PWG raster pass, each picture lands on the virtual
# printer's roll across the head's whole width and is cut off; a job in the printer's own bytes
# reaches a file port unchanged; without Avahi the log says so in one line.
set -euo pipefail
here=$(dirname "$0")
fixtures=$3
source "$here/app_fixture.sh" "$1" "$2"
tests=/usr/share/cups/ipptool

start_virtual_printer
start_app --printer "receipt=tcp:127.0.0.1:$printer_port" --printer "raw=file:$work/raw.bin"
uri="ipp://127.0.0.1:$app_port/ipp/print/receipt"

ipptool -t "$uri" "$tests/get-printer-attributes.test" > "$work/attributes.log" ||
  fail "get-printer-attributes.test"
ipptool -tv "$uri" "$tests/get-printer-attributes.test" |
  grep -q 'media-supported (1setOf keyword) = roll_min_80x25mm,roll_max_80x2000mm' ||
  fail "the roll's media are not offered"

"$fixtures" make "$work"
expected=0
for picture in frame.jpg:image/jpeg frame.png:image/png frame.pwg:image/pwg-raster; do
  file=${picture%%:*}
  type=${picture#*:}
  ipptool -t -f "$work/$file" -d "filetype=$type" "$uri" "$tests/print-job.test" \
    > "$work/print-$file.log" || fail "print-job.test with $file"
  expected=$((expected + 1))
  wait_for "[ \$(saved_jobs) -ge $expected ]" || fail "$file never reached the roll"
  png=$(printf '%s/jobs/job-%04d.png' "$work" "$expected")
  read -r width height left right top bottom <<< "$("$fixtures" ink "$png")"
  echo "$file: picture $width x $height, ink from $left to $right, rows $top to $bottom"
  # The frame runs along the edges of the 576-dot head, and the picture (2:1) stands upright.
  [ $((right - left + 1)) -ge 568 ] || fail "$file: $((right - left + 1)) dots wide, not 576"
  [ $((bottom - top + 1)) -le 300 ] || fail "$file: $((bottom - top + 1)) rows: turned?"
  # The page's blank ends are gone: the frame's head and foot are close to the paper's ends.
  [ "$top" -lt 120 ] && [ $((height - bottom)) -lt 120 ] ||
    fail "$file: $top rows of blank paper before, $((height - bottom)) after"
  grep -q 'cut' "${png%.png}.log" || fail "$file: no cut"
done

printf '\x1b@RAW bytes \x00\x01\xff\n\x1dV\x01' > "$work/raw.prn"
ipptool -t -f "$work/raw.prn" -d filetype=application/vnd.escpos \
  "ipp://127.0.0.1:$app_port/ipp/print/raw" "$tests/print-job.test" > "$work/print-raw.log" ||
  fail "print-job.test with printer bytes"
wait_for "[ -s '$work/raw.bin' ] && cmp -s '$work/raw.prn' '$work/raw.bin'" ||
  fail "the printer bytes changed on the way: $(od -An -tx1 "$work/raw.bin" | head -3)"
echo "raw bytes arrived unchanged"

if [ ! -S /run/avahi-daemon/socket ]; then
  [ "$(grep -c 'No DNS-SD daemon answers' "$work/app.log")" -eq 1 ] ||
    fail "no single line about the missing DNS-SD daemon"
fi
echo PASS
