#!/usr/bin/env bash
# Starts the real program under a virtual X server in a fresh folder with the
# sample data, opens the help with F1, leaves the program through its exit
# button, and checks that it ends cleanly and leaves a complete settings file.
# usage: end-to-end.sh PROGRAM SAMPLE_DIR
set -euo pipefail
program=$1
sample=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/PlevoCalendar"
cp -r "$sample"/. "$work/"
rm -f "$work/PlevoCalendar.ini"

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
cd "$1"
./PlevoCalendar > program.log 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Plevo Calendar$' | head -n 1)
sleep 1
# Every window shows its own caption and nothing else: the about box by the red "Plevo" button.
xdotool mousemove --window "$wid" 66 15 click 1
about=$(timeout 15 xdotool search --sync --onlyvisible --name '^О программе' | head -n 1)
caption=$(xdotool getwindowname "$about")
[ "$caption" = "О программе" ] || { echo "the about box is captioned \"$caption\"" >&2; exit 1; }
xdotool windowfocus --sync "$about" key Return
for _ in $(seq 50); do
  [ -z "$(xdotool search --onlyvisible --name '^О программе' 2>/dev/null)" ] && break
  sleep 0.1
done
# F1 opens the help window; the program must still end when the main window closes.
xdotool windowfocus --sync "$wid" key F1
help=$(timeout 15 xdotool search --sync --onlyvisible --name '^Справка Plevo Calendar$' | head -n 1)
xdotool windowmove --sync "$help" 700 340
sleep 0.5
# The exit button is the fourth tool button: 23 pixels wide at x 86, in the tool bar strip.
xdotool mousemove --window "$wid" 97 15 click 1
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end after its exit button was clicked" >&2
  kill "$pid"
  exit 1
fi
wait "$pid"
SESSION
chmod +x "$work/session.sh"

QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$work" || {
  echo "--- program output" >&2; cat "$work/program.log" >&2 || true; exit 1; }

ini="$work/PlevoCalendar.ini"
[ -f "$ini" ] || { echo "no settings file was written" >&2; exit 1; }
status=0
for line in "[Options]" "TimeShowHint=5" "[ShowDates]" "ShowFutureEvent=0" "ShowHolyday=1" "ShowMemory=1" \
            "ShowEvent=1" "ShowBirthday=1" "ShowBorn=1" "ShowChrist=1" "ShowUsers=1" "[ColorDates]" \
            "Holyday=16711935" "Memory=0" "Event=32768" "Birthday=255" "Born=16711680" "Christ=4227327" \
            "Users=4210816"; do
  grep -qxF "$line"$'\r' "$ini" || { echo "missing in the settings file: $line" >&2; status=1; }
done
[ $status -eq 0 ] || { echo "--- settings file" >&2; cat "$ini" >&2; }
exit $status
