#!/usr/bin/env bash
# Where the SDK's diagnostic lines go: standard output by default, standard error with
# KVSDK_DIAGNOSTICS=stderr, nowhere with KVSDK_DIAGNOSTICS=off; the program's own output stays
# on standard output in every case.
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
check something-else out
echo "diagnostics go where KVSDK_DIAGNOSTICS says"
