#!/usr/bin/env bash
# Side by side with ReceiptPrinterEncoder 4.0.1 (image() + encode() in raster mode, on Node.js):
# installs it into a temporary folder with npm, writes the same 576 x 4096 pictures for both
# (photo-like RGBA, and the same picture in grey), runs both sides alternately, three rounds of
# three runs each, and prints each side's best time per picture and method with the ratio.
# Not part of the test command. Run from anywhere: bash bench/peer/compare.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
  sudo_if_needed apt-get update
  sudo_if_needed apt-get install -y --no-install-recommends nodejs npm
fi
bash scripts/install-deps.sh
cmake -S . -B build/default -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/default -j "$(nproc)" --target image_peer_side > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm init -y > /dev/null &&
  npm install --silent --no-audit --no-fund @point-of-sale/receipt-printer-encoder@4.0.1)
cp bench/peer/peer-encode.mjs "$work/"
ours=build/default/bench/image_peer_side
"$ours" --write "$work"

for round in 1 2 3; do
  node "$work/peer-encode.mjs" "$work/photo.rgba" photo 576 4096 3
  "$ours" --time "$work/photo.rgba" photo 7 3
  node "$work/peer-encode.mjs" "$work/grey.rgba" grey 576 4096 3
  "$ours" --time "$work/grey.raw" grey 3 3
done > "$work/times"

awk '
  { entry = $1 SUBSEP $2 " " $3; if (!(entry in best) || $4 < best[entry]) best[entry] = $4 }
  END {
    printf "%-8s %-10s %12s %12s %8s\n", "picture", "method", "peer ms", "ours ms", "ratio"
    split("photo grey", pictures, " "); split("dither threshold diffusion", methods, " ")
    for (p = 1; p <= 2; ++p) for (m = 1; m <= 3; ++m) {
      key = pictures[p] " " methods[m]
      printf "%-8s %-10s %12.2f %12.2f %7.1fx\n", pictures[p], methods[m],
             best["peer", key], best["ours", key], best["peer", key] / best["ours", key]
    }
  }' "$work/times"
