#!/usr/bin/env bash
# The web interface's Add Printer page lists the ports the SDK finds: a network printer
# answering the SDK's search once, under its name with its markup escaped, as a corvanta-tcp
# device; the page is whole and the application still answers after it (PAPPL 1.3 crashed
# writing the footer of a system without one).
set -euo pipefail
here=$(dirname "$0")
# A network of its own: the SDK's search would also find other tests' printers answering it on
# this machine, and theirs this one.
if [ "${1:-}" != --inside ]; then
  exec bash "$here/../../scripts/in-private-network.sh" bash "$0" --inside "$@"
fi
shift
source "$here/app_fixture.sh" "$1" "$2"

start_virtual_printer --answer-discovery --name 'Shop <b>Receipts</b>'
start_app
page=$(curl -sf "http://127.0.0.1:$app_port/addprinter") || fail "no Add Printer page"
[[ "$page" == *"</html>"* ]] || fail "the page was cut short"
offers=$(grep -o '<option value="corvanta-tcp:127.0.0.1|[^"]*">[^<]*' <<< "$page" || true)
echo "offered: $offers"
[ "$(grep -c . <<< "$offers")" -eq 1 ] || fail "the network printer is not offered once"
[[ "$offers" == *"Shop &lt;b>Receipts&lt;/b> (127.0.0.1)"* ]] || fail "its name is not escaped"
ipptool -t "ipp://127.0.0.1:$app_port/ipp/system" "$here/system-attributes.test" \
  > "$work/after.log" || fail "the application stopped answering"
echo PASS
