#!/usr/bin/env bash
# Checks the four Debian packages: lintian finds no error, each holds its own files and no
# other's (the development package the SDK's HTML reference too, when the build made it), the
# shared library carries its SONAME and shlibs, and the dependencies name the library, the fonts
# and Qt.
set -euo pipefail
packages=$1
version=$2
reference=${3:-without-reference}  # with-reference: the build wrote the SDK's HTML reference
deb() { echo "$packages/$1_${version}-1_amd64.deb"; }
library=$(deb libkvsdk1)
development=$(deb libkvsdk-dev)
tool=$(deb corvanta)
agent=$(deb corvanta-agent)
printerapp=$(deb corvanta-printer-app)

lintian --fail-on error --no-tag-display-limit "$library" "$development" "$tool" "$agent" "$printerapp"
# Maintainer scripts: none that lintian would question, even pedantically (ldconfig is left to
# the library package's trigger).
pedantic=$(lintian --pedantic --no-tag-display-limit "$library" "$development" "$tool" "$agent" \
  "$printerapp" || true)
if grep -E ': (maintscript|maintainer-script|[a-z-]*(postinst|postrm|preinst|prerm))' <<< "$pedantic"; then
  echo "lintian questions a maintainer script"
  exit 1
fi

contents() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
expect() {  # package, then extended regular expressions every one of which must match a path
  local list
  list=$(contents "$1")
  shift
  for path in "$@"; do
    grep -Eqx "$path" <<< "$list" || { echo "missing $path in:"; echo "$list"; exit 1; }
  done
}
refuse() {  # package, then a regular expression no path may match
  if contents "$1" | grep -E "$2"; then echo "unexpected in $1"; exit 1; fi
}
libdir='/usr/lib/[a-z0-9_-]+'
expect "$library" "$libdir/libkvsdk\.so\.1" "$libdir/libkvsdk\.so\.$version" \
       /usr/share/doc/libkvsdk1/copyright /usr/share/doc/libkvsdk1/changelog.Debian.gz
refuse "$library" '\.h$|\.pc$|libkvsdk\.so$|/bin/'
expect "$development" /usr/include/kvsdk.h /usr/include/kvsdk_types.h "$libdir/libkvsdk\.so" \
       "$libdir/pkgconfig/kvsdk\.pc" /usr/share/doc/libkvsdk-dev/copyright
refuse "$development" 'libkvsdk\.so\.|/bin/'
if [ "$reference" = with-reference ]; then
  expect "$development" /usr/share/doc/libkvsdk-dev/html/index.html \
         /usr/share/doc/libkvsdk-dev/html/group__opening.html /usr/share/doc/libkvsdk-dev/html/kvsdk_8h.html
fi
expect "$tool" /usr/bin/corvanta /usr/bin/corvanta-virtual-printer \
       /usr/share/applications/corvanta.desktop /usr/share/applications/corvanta-virtual-printer.desktop \
       /usr/share/metainfo/com.orvek.Corvanta.metainfo.xml \
       /usr/share/man/man1/corvanta.1.gz /usr/share/man/man1/corvanta-virtual-printer.1.gz \
       /usr/share/icons/hicolor/scalable/apps/corvanta.svg /usr/share/icons/hicolor/48x48/apps/corvanta.png \
       /usr/share/doc/corvanta/copyright
refuse "$tool" 'libkvsdk|\.h$|corvanta-agent|printer-app'
expect "$agent" /usr/bin/corvanta-agent /usr/lib/systemd/system/corvanta-agent.service \
       /etc/corvanta/agent.conf /usr/share/man/man1/corvanta-agent.1.gz \
       /usr/share/doc/corvanta-agent/examples/alerts.yml \
       /usr/share/doc/corvanta-agent/examples/grafana-dashboard.json \
       /usr/share/doc/corvanta-agent/examples/agent.conf /usr/share/doc/corvanta-agent/copyright
refuse "$agent" 'libkvsdk|\.h$|/usr/bin/corvanta$'
expect "$printerapp" /usr/bin/corvanta-printer-app /usr/lib/systemd/system/corvanta-printer-app.service \
       /usr/share/man/man1/corvanta-printer-app.1.gz /usr/share/doc/corvanta-printer-app/copyright
refuse "$printerapp" 'libkvsdk|\.h$|/usr/bin/corvanta$'

# The unversioned link points at the versioned name; the library answers to its SONAME.
[ "$(dpkg-deb --fsys-tarfile "$development" | tar -tvf - | grep 'libkvsdk\.so ' | sed 's/.*-> //')" = libkvsdk.so.1 ]
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$library" "$work"
readelf -d "$work"/usr/lib/*/libkvsdk.so.1 | grep -q 'SONAME.*\[libkvsdk\.so\.1\]'
dpkg-deb -e "$library" "$work/control"
grep -qx "libkvsdk 1 libkvsdk1 (>= $version-1)" "$work/control/shlibs"
grep -qx 'activate-noawait ldconfig' "$work/control/triggers"
[ ! -e "$work/control/postinst" ] && [ ! -e "$work/control/postrm" ] ||
  { echo "libkvsdk1 has maintainer scripts beside its ldconfig trigger"; exit 1; }
# What the packages install is hardened as it was built.
dpkg-deb -x "$tool" "$work"
bash "$(dirname "$0")/hardening_test.sh" --fortified "$work"/usr/lib/*/libkvsdk.so.1 \
  "$work/usr/bin/corvanta" "$work/usr/bin/corvanta-virtual-printer"

depends=$(dpkg-deb -f "$tool" Depends)
for needed in "libkvsdk1 (= $version-1)" fonts-wqy-zenhei fonts-dejavu-core fonts-noto-core \
  libqt5widgets5 libqt5svg5; do
  grep -qF "$needed" <<< "$depends" || { echo "corvanta does not depend on $needed: $depends"; exit 1; }
done
grep -qF "libkvsdk1 (= $version-1)" <<< "$(dpkg-deb -f "$development" Depends)"
agent_depends=$(dpkg-deb -f "$agent" Depends)
for needed in "libkvsdk1 (= $version-1)" libprometheus-cpp-core libcivetweb1 libmosquitto1 libsystemd0 libyaml; do
  grep -qF "$needed" <<< "$agent_depends" || { echo "corvanta-agent does not depend on $needed"; exit 1; }
done
# The administrator's configuration survives upgrades; the packaged one watches nothing.
dpkg-deb -e "$agent" "$work/agent-control"
grep -qx /etc/corvanta/agent.conf "$work/agent-control/conffiles"
dpkg-deb -x "$agent" "$work/agent"
# The agent runs on the library package's SDK, unpacked above.
export LD_LIBRARY_PATH
LD_LIBRARY_PATH=$(dirname "$(ls "$work"/usr/lib/*/libkvsdk.so.1)")
"$work/agent/usr/bin/corvanta-agent" --config "$work/agent/etc/corvanta/agent.conf" --check |
  grep -qx "The configuration is good: 0 printer(s)"
"$work/agent/usr/bin/corvanta-agent" --config "$work/agent/usr/share/doc/corvanta-agent/examples/agent.conf" \
  --check | grep -qx "The configuration is good: 4 printer(s)"
bash "$(dirname "$0")/hardening_test.sh" --fortified "$work/agent/usr/bin/corvanta-agent"
for needed in "libkvsdk1 (= $version-1)" libpappl1; do
  grep -qF "$needed" <<< "$(dpkg-deb -f "$printerapp" Depends)" ||
    { echo "corvanta-printer-app does not depend on $needed"; exit 1; }
done
dpkg-deb -x "$printerapp" "$work/printerapp"
bash "$(dirname "$0")/hardening_test.sh" --fortified "$work/printerapp/usr/bin/corvanta-printer-app"
echo "packages check out"
