#!/usr/bin/env bash
# Builds the Debian package with CPack, as `cmake --build BUILD --target package`
# does, but into OUT_DIR, and checks that one plevo-calendar_<version>_<arch>.deb came out.
# usage: build-package.sh CPACK BUILD_DIR OUT_DIR
set -euo pipefail
cpack=$1
build=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  exit 1
fi
shopt -s nullglob
debs=("$out"/plevo-calendar_*_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one plevo-calendar_<version>_<arch>.deb in $out" >&2; ls "$out" >&2; exit 1; }
echo "built ${debs[0]}"
