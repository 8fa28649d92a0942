#!/usr/bin/env bash
# Writes the byte streams that three independent ESC/POS encoders from npm (ReceiptPrinterEncoder,
# receiptline, escpos; versions pinned in tests/virtualprinter/encoders) make for the project's
# own cases into build/encoder-streams, where the virtual printer's suite renders them. The
# encoders are installed into a temporary folder and removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  sudo_if_needed apt-get update
  sudo_if_needed apt-get install -y --no-install-recommends nodejs npm
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/virtualprinter/encoders/package.json tests/virtualprinter/encoders/package-lock.json \
   tests/virtualprinter/encoders/write-streams.mjs "$work/"
(cd "$work" && npm ci --silent --no-audit --no-fund > /dev/null)
rm -rf build/encoder-streams
node "$work/write-streams.mjs" "$PWD/build/encoder-streams"
