#!/usr/bin/env bash
# Installs the SDK from a build into a temporary prefix, then builds and runs a small C program
# with nothing but what pkg-config says about kvsdk: the installed .pc must point into that
# prefix, wherever it is.
set -euo pipefail
build=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > /dev/null
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$work/prefix" -name kvsdk.pc)")
# shellcheck disable=SC2046
cc -std=c11 "$program" $(pkg-config --cflags --libs kvsdk) -o "$work/program"
LD_LIBRARY_PATH=$(pkg-config --variable=libdir kvsdk) "$work/program"
echo "installed prefix: $(pkg-config --variable=prefix kvsdk)"
