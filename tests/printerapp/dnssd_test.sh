#!/usr/bin/env bash
# With an Avahi daemon the application's printers are found by DNS-SD (ippfind lists the
# printer's IPP address) and the log has no line about a missing daemon. The daemon and its
# system bus are the test's own, in namespaces of their own: loopback the only network (with
# multicast), tmpfs over /run/dbus and /run/avahi-daemon so the machine's are never touched.
set -euo pipefail
if [ "${1:-}" != --inside ]; then
  user=()
  [ "$(id -u)" -eq 0 ] || user=(--map-root-user)
  exec unshare --net --mount "${user[@]}" -- bash "$0" --inside "$@"
fi
shift
here=$(dirname "$0")
source "$here/app_fixture.sh" "$1" "$2"

ip link set lo up
ip link set lo multicast on
for dir in /run/dbus /run/avahi-daemon; do
  [ -d "$dir" ] || mkdir -p "$dir"
  mount -t tmpfs tmpfs "$dir"
done
dbus-daemon --system --fork --print-pid > "$work/dbus.pid"
pids+=("$(cat "$work/dbus.pid")")
avahi-daemon --no-drop-root --no-chroot --no-rlimits > "$work/avahi.log" 2>&1 &
pids+=($!)
wait_for "[ -S /run/avahi-daemon/socket ]" || fail "no Avahi daemon"

start_app --printer "shop-receipt=file:$work/out.bin"
wait_for "ippfind -T 2 _ipp._tcp 2> /dev/null | grep -q '/ipp/print/shop-receipt$'" ||
  fail "ippfind does not find the printer"
! grep -q 'No DNS-SD daemon' "$work/app.log" || fail "the log says no daemon runs"
echo "found: $(ippfind -T 2 _ipp._tcp | grep shop-receipt)"
echo PASS
