#!/usr/bin/env bash
# Installs the build into a fresh folder (with a space in its path) and checks
# the ready folder: programs, data, help, desktop entry and icons. A second
# install into the same folder must keep the user's edited data files.
# usage: install-check.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix="$root/Plevo Calendar"

cmake --install "$build" --prefix "$prefix" > "$root/install.log"

status=0
need() { [ -e "$prefix/$1" ] || { echo "not installed: $1" >&2; status=1; }; }
need PlevoCalendar
need plevo-query
need plevo-exchange
need PlevoCalendar.hlp
need evdfile.ini
need names.inf
need share/applications/plevo-calendar.desktop
for size in 16 32 48 64 128 256; do need "share/icons/hicolor/${size}x${size}/apps/plevo-calendar.png"; done
ls "$prefix"/dates/*.evd > /dev/null || { echo "no event files installed" >&2; status=1; }
[ -x "$prefix/PlevoCalendar" ] || { echo "the program is not executable" >&2; status=1; }
[ -e "$prefix/PlevoCalendar.ini" ] && { echo "a settings file was installed" >&2; status=1; }

desktop="$prefix/share/applications/plevo-calendar.desktop"
if [ -f "$desktop" ]; then
  grep -qxF "Exec=\"$prefix/PlevoCalendar\"" "$desktop" || { echo "wrong Exec line" >&2; status=1; }
  grep -qxF "Path=$prefix" "$desktop" || { echo "wrong Path line" >&2; status=1; }
  grep -qxF "Icon=$prefix/share/icons/hicolor/256x256/apps/plevo-calendar.png" "$desktop" \
    || { echo "wrong Icon line" >&2; status=1; }
  grep -qxF "Type=Application" "$desktop" || { echo "no Type line" >&2; status=1; }
  desktop-file-validate "$desktop" || { echo "the desktop entry is not valid" >&2; status=1; }
fi
head -c 8 "$prefix/share/icons/hicolor/32x32/apps/plevo-calendar.png" | grep -q PNG \
  || { echo "the icon is no PNG" >&2; status=1; }

# The user's edits survive a second install.
first=$(ls "$prefix"/dates/*.evd | head -n 1)
printf 'my-file.evd\r\n' > "$prefix/evdfile.ini"
printf '1/1 *edited\r\n' >> "$first"
cp "$first" "$root/edited.evd"
cmake --install "$build" --prefix "$prefix" > "$root/install.log"
[ "$(cat "$prefix/evdfile.ini")" = $'my-file.evd\r' ] || { echo "the file list was overwritten" >&2; status=1; }
cmp -s "$first" "$root/edited.evd" || { echo "an edited event file was overwritten" >&2; status=1; }
exit $status
