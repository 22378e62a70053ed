#!/usr/bin/env bash
# The checks Debian's own tools make on the built package.
# usage: check-package.sh lintian|hardening|desktop|appstream|man PACKAGE_DIR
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
  # Errors and warnings fail, and so does any tag about hardening, however
  # mild. The informational tags that remain are listed in the README.
  out=$(lintian --fail-on error,warning --info --pedantic "$deb") || status=1
  [ -z "$out" ] || echo "$out"
  if grep -i 'harden' <<< "$out"; then
    echo "lintian finds the programs not hardened" >&2
    status=1
  fi
  ;;
hardening)
  # Debian's hardening-check on every program of the package. Control-flow
  # protection is looked for apart: Debian 12's start-up object (Scrt1.o) has
  # no note that it is protected, so the linker drops the program's note and
  # hardening-check cannot see it. The protection itself is the endbr64
  # instruction at the start of every function that may be called indirectly:
  # an unprotected build has only the couple that come with the C library's
  # start-up code, a protected one hundreds.
  programs=("$root/usr/bin/plevo-calendar" "$root/usr/bin/plevo-query" "$root/usr/libexec/plevo-calendar/plevo-exchange")
  hardening-check --nocfprotection "${programs[@]}" || status=1
  for program in "${programs[@]}"; do
    marks=$(objdump -d --no-show-raw-insn "$program" | grep -c $'\tendbr64') || true
    echo "$(basename "$program"): $marks endbr64"
    [ "$marks" -ge 100 ] || { echo "$(basename "$program") is built without control-flow protection" >&2; status=1; }
  done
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
