#!/usr/bin/env bash
# The package as a new user meets it. The package is extracted into a
# temporary root; its plevo-query and its window run with HOME and
# XDG_DATA_HOME in empty temporary folders. The user's folder must be created
# with the sample's file list (the shared dates are read where they lie), the answers must be those of the sample (the
# build's own programs in a portable folder with the sample give them), and a
# change of the user's survives the next start.
# usage: install-test.sh PACKAGE_DIR BUILD_BIN_DIR SAMPLE_DIR GRAB_WINDOW
set -euo pipefail
deb=$(ls "$1"/plevo-calendar_*_*.deb)
bin=$2
sample=$3
grab=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"
shared="$root/usr/share/plevo-calendar"

# The reference: the build's programs in a portable folder with the sample.
portable="$work/portable"
mkdir "$portable"
cp -r "$sample"/. "$portable/"
rm -f "$portable/PlevoCalendar.ini"
cp "$bin/plevo-query" "$bin/plevo-exchange" "$bin/PlevoCalendar" "$portable/"

status=0
fail() { echo "$*" >&2; status=1; }

# Runs a program as a user with nothing but a home of their own.
as_new_user() {
  local home=$1
  shift
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_DATA_HOME="$home/data" "$@"
}

# plevo-query: the first run fills the user's folder and answers from it.
home="$work/query-home"
mkdir -p "$home/data"
user="$home/data/plevo-calendar"
expected=$("$portable/plevo-query" --tsv day 2003-06-06)
[ "$(sed -n 2p <<< "$expected")" != $'\t\t Данных нет\t\t\t' ] || fail "the sample has no events on 6 June: no proof"
answer=$(as_new_user "$home" "$root/usr/bin/plevo-query" --tsv day 2003-06-06) || fail "plevo-query failed"
[ "$answer" = "$expected" ] || fail "plevo-query's answer is not the sample's:"$'\n'"$answer"
cmp -s "$shared/evdfile.ini" "$user/evdfile.ini" || fail "the user's folder did not get the file list: $user"
# The shared dates are read where they lie: the user's folder has no copies.
[ -z "$(ls -A "$user/dates")" ] || fail "shared files were copied into the user's dates/: $(ls "$user/dates")"
[ ! -e "$user/names.inf" ] || fail "the name days were copied into the user's folder"
[ ! -e "$user/PlevoCalendar.hlp" ] || fail "the help was copied into the user's folder"

# A change of the user's (a shared file saved as their own, as the editor does) is kept and read by the next run.
first=$(head -n 1 "$user/evdfile.ini" | tr -d '\r')
cp "$shared/dates/$first" "$user/dates/$first"
printf '6/6/2003 *My own event\r\n' >> "$user/dates/$first"
cp "$user/dates/$first" "$work/edited.evd"
answer=$(as_new_user "$home" "$root/usr/bin/plevo-query" --tsv day 2003-06-06) || fail "plevo-query failed"
grep -qF 'My own event' <<< "$answer" || fail "the user's own event is not in the answer:"$'\n'"$answer"
cmp -s "$user/dates/$first" "$work/edited.evd" || fail "the user's event file was overwritten"

# The calendar file comes from the companion in /usr/libexec, over the same user's folder.
answer=$(as_new_user "$home" "$root/usr/bin/plevo-query" ics --from 2027) || fail "plevo-query ics failed"
grep -qF 'SUMMARY:My own event' <<< "$answer" || fail "the user's own event is not in the calendar file"

# The window, started once as a new user, shows what the build's window shows
# with the sample; it fills its user's folder and keeps its settings there.
home="$work/window-home"
mkdir -p "$home/data"
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# usage: session.sh PROGRAM SHOT.png [ENV...]
set -euo pipefail
program=$1
shot=$2
shift 2
# The pointer away from the window: no hover look, no hint.
xdotool mousemove 0 0
env -i "$@" "$program" > "$shot.log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Plevo Calendar$' | head -n 1)
sleep 1
"$GRAB" "$wid" "$shot"
# The exit button is the fourth tool button: 23 pixels wide at x 86, in the tool bar strip.
xdotool mousemove --window "$wid" 97 15 click 1
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the window did not end after its exit button was clicked" >&2
  kill "$pid"
  exit 1
fi
wait "$pid"
SESSION
chmod +x "$work/session.sh"
cat > "$work/both.sh" <<BOTH
#!/usr/bin/env bash
set -euo pipefail
"$work/session.sh" "$root/usr/bin/plevo-calendar" "$work/packaged.png" \
  PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_DATA_HOME="$home/data" DISPLAY="\$DISPLAY" XAUTHORITY="\$XAUTHORITY" QT_QPA_PLATFORM=xcb
"$work/session.sh" "$portable/PlevoCalendar" "$work/portable.png" \
  PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work/portable-home" DISPLAY="\$DISPLAY" XAUTHORITY="\$XAUTHORITY" QT_QPA_PLATFORM=xcb
BOTH
chmod +x "$work/both.sh"
# A display number of its own, away from the other tests that start an X server at once.
if GRAB=$grab xvfb-run -n 170 -a -s "-screen 0 1024x768x24" "$work/both.sh"; then
  cmp -s "$work/packaged.png" "$work/portable.png" \
    || fail "the packaged window does not show what the window shows with the sample"
else
  fail "the windows could not be run"
  tail -n 5 "$work"/*.log >&2 || true
fi
[ -f "$home/data/plevo-calendar/evdfile.ini" ] || fail "the window did not fill its user's folder"
[ -f "$home/data/plevo-calendar/PlevoCalendar.ini" ] || fail "the window did not keep its settings in the user's folder"
[ ! -e "$shared/PlevoCalendar.ini" ] || fail "the window wrote into the shared folder"
if [ $status -ne 0 ] && [ -n "${PLEVO_KEEP_SHOTS:-}" ]; then
  cp "$work"/*.png "$PLEVO_KEEP_SHOTS"/ || true
fi
exit $status
