#!/usr/bin/env bash
# Builds the Debian package from the install rules and checks its contents.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$out" && cpack --config "$build/CPackConfig.cmake" -G DEB > cpack.log 2>&1) ||
  { cat "$out/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/lxread ./usr/bin/lxgen ./usr/share/man/man1/lxread.1 \
         ./usr/share/lexitrail/examples/GUIDE.LXF; do
  grep -qF " $f" <<< "$contents" || { echo "FAIL: $f not in $deb" >&2; exit 1; }
done
dpkg-deb -f "$deb" Package | grep -qx lexitrail || { echo "FAIL: package name" >&2; exit 1; }
echo "package check passed: $(basename "$deb")"
