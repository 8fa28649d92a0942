#!/usr/bin/env bash
# Installs every Debian package the SDK, the desktop tool, the tests and the benchmarks need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  g++ cmake make pkg-config git clang-format clang libclang-rt-14-dev
  qtbase5-dev qtbase5-dev-tools libqt5svg5
  libzint-dev libqrencode-dev libjbig-dev libcjson-dev libcups2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  cups-daemon cups-client iproute2 util-linux python3 libxml2-utils
  fonts-droid-fallback fonts-wqy-zenhei libfreetype-dev libpng-dev zbar-tools zxing-cpp-tools
  fonts-dejavu-core fonts-noto-core libfontconfig-dev
  tesseract-ocr tesseract-ocr-pol tesseract-ocr-ces tesseract-ocr-vie tesseract-ocr-ell
  tesseract-ocr-tur
  libharfbuzz-dev libfribidi-dev libicu-dev fonts-noto-cjk
  tesseract-ocr-ara tesseract-ocr-heb tesseract-ocr-fas tesseract-ocr-tha tesseract-ocr-hin
  tesseract-ocr-tam tesseract-ocr-ben tesseract-ocr-khm tesseract-ocr-rus tesseract-ocr-chi-sim
  python3-pil libraqm0
  libpappl-dev cups cups-ipp-utils cups-filters avahi-daemon dbus
  desktop-file-utils appstream groff-base dpkg-dev file lintian fakeroot doxygen
  prometheus-cpp-dev libcivetweb-dev libyaml-dev libmosquitto-dev libsystemd-dev prometheus mosquitto mosquitto-clients curl
)

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_if_needed apt-get update
  sudo_if_needed apt-get install -y --no-install-recommends "${missing[@]}"
fi
