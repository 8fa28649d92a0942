#!/usr/bin/env bash
# Builds the Debian packages of a build folder afresh into OUT, for the package tests.
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" > "$out.log" 2>&1 || { cat "$out.log"; exit 1; }
ls "$out"/*.deb
