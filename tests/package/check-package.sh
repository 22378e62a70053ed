#!/usr/bin/env bash
# The checks Debian's own tools make on the built package.
# usage: check-package.sh lintian|desktop|appstream|man PACKAGE_DIR
set -euo pipefail
check=$1
deb=$(ls "$2"/plevo-calendar_*_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
status=0

case $check in
lintian)
  # Errors and warnings fail. The informational tags that remain are listed in the README.
  lintian --fail-on error,warning --info "$deb" || status=1
  ;;
desktop)
  # Hints pass; warnings and errors fail.
  for entry in "$share"/applications/*.desktop; do
    out=$(desktop-file-validate "$entry" 2>&1) || status=1
    [ -z "$out" ] || echo "$out"
    grep -qE ': (error|warning):' <<< "$out" && status=1
  done
  ;;
appstream)
  for meta in "$share"/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net --strict "$meta" || status=1
  done
  ;;
man)
  # As Debian's checks read them: any message of the formatter is a fault.
  for page in "$share"/man/man1/*.1.gz; do
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null) || status=1
    [ -z "$out" ] || { echo "$(basename "$page"): $out"; status=1; }
  done
  ;;
*)
  echo "unknown check: $check" >&2
  exit 2
  ;;
esac
exit $status
