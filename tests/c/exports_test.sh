#!/usr/bin/env bash
# The shared library exports the flat functions its public header declares, every one of them,
# and nothing of the classes and helpers behind them: the SDK's own code and the static libraries
# linked into it (the POSIX helpers) are built with hidden symbols. What libstdc++'s templates
# instantiate (vague linkage in namespace std) any C++ shared library exports; it is left aside.
set -euo pipefail
library=$1
header=$2

declared=$(grep -oE '^KVSDK_API [^(]*[A-Za-z0-9_]+\(' "$header" |
           sed -E 's/.*[^A-Za-z0-9_]([A-Za-z0-9_]+)\($/\1/' | sort -u)
[ -n "$declared" ] || { echo "no KVSDK_API functions found in $header"; exit 1; }
exported=$(readelf --dyn-syms --wide "$library" |
           awk '$7 != "UND" && $5 != "LOCAL" && ($4 == "FUNC" || $4 == "OBJECT") { print $8 }' |
           sed 's/@.*//' | grep -Ev '^_Z(Z?NK?|T[ISV]N?K?|GVZ?NK?)?St' | sort -u)

unexpected=$(comm -13 <(echo "$declared") <(echo "$exported"))
missing=$(comm -23 <(echo "$declared") <(echo "$exported"))
status=0
if [ -n "$unexpected" ]; then
  echo "$library exports what $header does not declare:"
  echo "$unexpected" | c++filt
  status=1
fi
if [ -n "$missing" ]; then
  echo "$library does not export what $header declares:"
  echo "$missing"
  status=1
fi
[ "$status" -ne 0 ] || echo "$(echo "$declared" | wc -l) functions exported, nothing else"
exit "$status"
