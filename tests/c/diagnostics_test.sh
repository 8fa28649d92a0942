#!/usr/bin/env bash
# Where the SDK's diagnostic lines go: standard output by default, standard error with
# KVSDK_DIAGNOSTICS=stderr, nowhere with KVSDK_DIAGNOSTICS=off, in any case and with spaces around;
# the program's own output stays on standard output in every case.
set -euo pipefail
probe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
line='iconv failed to convert'

check() {  # setting ("" for unset), then where the line must be: out, err or none
  local setting=$1 where=$2
  if [ -n "$setting" ]; then
    KVSDK_DIAGNOSTICS=$setting "$probe" > "$work/out" 2> "$work/err"
  else
    env -u KVSDK_DIAGNOSTICS "$probe" > "$work/out" 2> "$work/err"
  fi
  grep -q '^probe done$' "$work/out" || { echo "[$setting] the program's own line is missing"; exit 1; }
  local in_out=no in_err=no
  grep -q "$line" "$work/out" && in_out=yes
  grep -q "$line" "$work/err" && in_err=yes
  case $where in
    out) [ "$in_out,$in_err" = yes,no ] ;;
    err) [ "$in_out,$in_err" = no,yes ] ;;
    none) [ "$in_out,$in_err" = no,no ] ;;
  esac || { echo "[$setting] diagnostic line: stdout $in_out, stderr $in_err; expected $where"; exit 1; }
}

check "" out
check off none
check stderr err
check stdout out
# Case and surrounding white space do not matter.
check OFF none
check Off none
check "  off " none
check STDERR err
check $'\tStdErr  ' err
check " " out

# A value it cannot be keeps the usual streams and is named on standard error, once however many
# lines follow; a known value is never named.
unknown_notices() { grep -c 'KVSDK_DIAGNOSTICS' "$work/err" || true; }
check something-else out
[ "$(unknown_notices)" = 1 ] || { echo "[something-else] named $(unknown_notices) times"; exit 1; }
check " of f" out
[ "$(unknown_notices)" = 1 ] || { echo "[ of f] named $(unknown_notices) times"; exit 1; }
check " Stderr" err
[ "$(unknown_notices)" = 0 ] || { echo "[ Stderr] a known value was named"; exit 1; }
echo "diagnostics go where KVSDK_DIAGNOSTICS says"
