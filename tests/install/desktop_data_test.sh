#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop takes from it: the menu
# entries and the AppStream data validate, the manual pages format without a warning, the icons
# are in the hicolor theme, and both installed programs run from the prefix (their run path finds
# the SDK's library there) and answer --help and --version.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null

desktop-file-validate "$prefix/share/applications/corvanta.desktop" \
                      "$prefix/share/applications/corvanta-virtual-printer.desktop"
metainfo=$prefix/share/metainfo/com.orvek.Corvanta.metainfo.xml
appstreamcli validate --no-net "$metainfo"
# Every screenshot the metainfo names is a PNG kept in the repository.
screenshots=$(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$screenshots" ] || { echo "the metainfo names no screenshot"; exit 1; }
for name in $screenshots; do
  file "$(dirname "$0")/../../data/screenshots/$name" | grep -q 'PNG image data' ||
    { echo "screenshot $name is not a PNG in data/screenshots"; exit 1; }
done
for page in corvanta corvanta-virtual-printer; do
  warnings=$(zcat "$prefix/share/man/man1/$page.1.gz" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || { echo "$page.1: $warnings"; exit 1; }
  for icon in scalable/apps/$page.svg 48x48/apps/$page.png 128x128/apps/$page.png \
              256x256/apps/$page.png; do
    [ -s "$prefix/share/icons/hicolor/$icon" ] || { echo "missing icon $icon"; exit 1; }
  done
done
# Every option each program takes is in its manual page.
for page in corvanta corvanta-virtual-printer; do
  for option in $("$prefix/bin/$page" --help | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$(printf '%s' "$option" | sed 's/-/\\\\-/g')" \
      <(zcat "$prefix/share/man/man1/$page.1.gz") || { echo "$page.1 lacks $option"; exit 1; }
  done
done

version=$(sed -n 's/^project(corvanta VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ "$("$prefix/bin/corvanta" --version)" = "corvanta $version" ]
[ "$("$prefix/bin/corvanta-virtual-printer" --version)" = "corvanta-virtual-printer $version" ]
"$prefix/bin/corvanta" --help | grep -q -- '--port <port>'
"$prefix/bin/corvanta-virtual-printer" --help | grep -q -- '--replay FILE'
echo "desktop data and programs of $prefix check out"
