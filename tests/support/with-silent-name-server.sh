#!/usr/bin/env bash
# Runs a command in private mount and network namespaces whose resolver asks 127.0.0.1:53, where
# nothing answers unless the command binds that port itself (the name-lookup tests bind it and
# drop every query). The machine's own /etc/resolv.conf is left alone: the private copy is
# bind-mounted over it inside the mount namespace only.
set -euo pipefail
inner='
set -euo pipefail
ip link set lo up
conf=$(mktemp)
printf "nameserver 127.0.0.1\noptions timeout:5 attempts:2\n" > "$conf"
mount --make-rprivate /
mount --bind "$conf" /etc/resolv.conf
exec "$@"
'
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --mount --net -- bash -c "$inner" bash "$@"
fi
exec unshare --mount --net --map-root-user -- bash -c "$inner" bash "$@"
