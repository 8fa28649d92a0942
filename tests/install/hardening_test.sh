#!/usr/bin/env bash
# Checks that each ELF file given was built hardened as Debian builds its packages: relocations
# read-only before main (GNU_RELRO and BIND_NOW), the stack protector, and for programs a
# position-independent executable. With --fortified FILE, FILE must also call the C library's
# checked (_FORTIFY_SOURCE) functions.
set -euo pipefail
fail() { echo "$1: $2"; exit 1; }
fortified=()
files=()
while [ $# -gt 0 ]; do
  case $1 in
    --fortified) fortified+=("$2"); files+=("$2"); shift 2 ;;
    *) files+=("$1"); shift ;;
  esac
done
[ ${#files[@]} -gt 0 ] || fail "$0" "no files to check"

for file in "${files[@]}"; do
  headers=$(readelf --program-headers --wide "$file")
  dynamic=$(readelf --dynamic --wide "$file")
  symbols=$(readelf --dyn-syms --wide "$file")
  grep -q 'GNU_RELRO' <<< "$headers" || fail "$file" "no GNU_RELRO segment"
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<< "$dynamic" || fail "$file" "not linked with -z now"
  grep -q '__stack_chk_fail' <<< "$symbols" || fail "$file" "no stack protector"
  if ! grep -q '(SONAME)' <<< "$dynamic"; then
    readelf --file-header "$file" | grep -q 'Type:.*DYN' || fail "$file" "not position-independent"
    grep -Eq '\(FLAGS_1\).*PIE' <<< "$dynamic" || fail "$file" "not a PIE"
  fi
done
for file in "${fortified[@]}"; do
  grep -Eq '__[a-z]+_chk@' <<< "$(readelf --dyn-syms --wide "$file" | grep -v __stack_chk_fail)" ||
    fail "$file" "calls no fortified function"
done
echo "hardened: ${files[*]}"
