#!/usr/bin/env bash
# Unpacks the packages into a temporary root, as far from /usr as a user's machine is from the
# build, then builds and runs the plain C example with nothing but what pkg-config finds there,
# and runs both unpacked programs.
set -euo pipefail
packages=$1
program=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in "$packages"/*.deb; do dpkg-deb -x "$deb" "$root"; done

export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$root/usr/lib" -name kvsdk.pc)")
[ "$(pkg-config --variable=prefix kvsdk)" -ef "$root/usr" ]
# shellcheck disable=SC2046
cc -std=c11 -Wall -Werror "$program" $(pkg-config --cflags --libs kvsdk) -o "$root/example"
readelf -d "$root/example" | grep -q 'NEEDED.*\[libkvsdk\.so\.1\]'
LD_LIBRARY_PATH=$(pkg-config --variable=libdir kvsdk) "$root/example"

# The programs find the unpacked library through their run path.
"$root/usr/bin/corvanta" --version
"$root/usr/bin/corvanta-virtual-printer" --version
echo "the C example built and ran against the unpacked packages"
