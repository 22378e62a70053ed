#!/usr/bin/env bash
# The checks Debian's own tools make on the built package.
# usage: check-package.sh lintian|hardening|control|desktop|appstream|man PACKAGE_DIR SOURCE_DIR
set -euo pipefail
check=$1
deb=$(ls "$2"/plevo-calendar_*_*.deb)
source=$3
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
control)
  # What the package depends on beside its libraries, and what it says of itself.
  field() { dpkg-deb -f "$deb" "$1"; }
  owner() { dpkg -S "$1" | head -n 1 | cut -d: -f1; }
  depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
  recommends=$(field Recommends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
  xcb=$(owner '*/qt6/plugins/platforms/libqxcb.so')
  wayland=$(owner '*/qt6/plugins/platforms/libqwayland-generic.so')
  for need in "$xcb" fonts-dejavu-core fonts-dejavu-extra; do
    grep -qxF "$need" <<< "$depends" || { echo "Depends lacks $need: $(field Depends)"; status=1; }
  done
  grep -qxF qt6-qpa-plugins <<< "$depends" && { echo "Depends names qt6-qpa-plugins, which brings no platform the window uses"; status=1; }
  grep -qxF "$wayland" <<< "$recommends" || { echo "Recommends lacks $wayland: $(field Recommends)"; status=1; }
  [ -z "$(field Homepage)" ] || { echo "a Homepage the project does not have: $(field Homepage)"; status=1; }
  # No placeholder address where the package names itself (the manual's examples may use one).
  grep -qi 'example\.\(org\|com\)' <(dpkg-deb -I "$deb") "$share"/metainfo/*.metainfo.xml \
    "$share/doc/plevo-calendar/copyright" <(zcat "$share/doc/plevo-calendar/changelog.gz") \
    && { echo "a placeholder address is left in the package"; status=1; }
  copyright="$share/doc/plevo-calendar/copyright"
  [ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
    || { echo "the copyright file is not machine-readable"; status=1; }
  grep -qx 'License: GPL-3+' "$copyright" || { echo "the copyright file names no GPL-3+"; status=1; }
  grep -q '<project_license>GPL-3.0-or-later</project_license>' "$share"/metainfo/*.metainfo.xml \
    || { echo "the metainfo names another licence"; status=1; }
  cmp -s "$source/LICENSE" /usr/share/common-licenses/GPL-3 || { echo "LICENSE is not the GPL, version 3"; status=1; }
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
  pages=("$share"/man/man1/plevo-calendar.1.gz "$share"/man/man1/plevo-query.1.gz "$share"/man/man5/plevo-calendar.5.gz)
  for page in "${pages[@]}"; do
    [ -f "$page" ] || { echo "no manual page ${page#"$root"}"; status=1; continue; }
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null) || status=1
    [ -z "$out" ] || { echo "$(basename "$page"): $out"; status=1; }
    zcat "$page" | grep -qF 'PlevoCalendar.hlp' || { echo "$(basename "$page") does not say where the help is"; status=1; }
  done
  # plevo-query(1) lists every exit status the program has.
  statuses=$(sed -n 's/^inline constexpr int kExit[A-Za-z]* = \([0-9]*\);.*/\1/p' "$source/tools/query/QueryReply.h")
  [ -n "$statuses" ] || { echo "no exit statuses found in QueryReply.h"; status=1; }
  listed=$(zcat "$share/man/man1/plevo-query.1.gz" | sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' | sed -n '/^\.TP/{n;s/^\.B //p}')
  for code in $statuses; do
    grep -qxF "$code" <<< "$listed" || { echo "plevo-query(1) does not list exit status $code"; status=1; }
  done
  ;;
*)
  echo "unknown check: $check" >&2
  exit 2
  ;;
esac
exit $status
