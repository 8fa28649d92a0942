#!/usr/bin/env bash
# Checks that the shared library exports the flat C interface of its public header and nothing
# of its own beyond it: no class of the SDK, nothing of the wire's vocabulary or the protocol.
# Instantiations of the standard library's templates (namespace std) keep the visibility the
# standard library gives them and are left out.
set -euo pipefail
library=$1
header=$2
fail() { echo "$library: $1"; exit 1; }

declared=$(grep -oE '^KVSDK_API [^(]*\(' "$header" | grep -oE '[A-Za-z_][A-Za-z0-9_]*\($' |
           tr -d '(' | sort -u)
[ -n "$declared" ] || fail "no KVSDK_API functions found in $header"
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort -u)
# Mangled names in namespace std: functions, their local statics, type information and vtables.
own=$(grep -Ev '^_Z(T[ISV])?Z?N?K?St' <<< "$exported" || true)
extra=$(comm -23 <(echo "$own") <(echo "$declared"))
[ -z "$extra" ] || fail "exports more than its header declares: $(c++filt <<< "$extra" | tr '\n' ' ')"
missing=$(comm -13 <(echo "$own") <(echo "$declared"))
[ -z "$missing" ] || fail "does not export: $(tr '\n' ' ' <<< "$missing")"
echo "exports $(wc -l <<< "$declared") functions of $header and nothing else of its own"
