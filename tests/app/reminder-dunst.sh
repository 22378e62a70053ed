#!/usr/bin/env bash
# The reminder as a person sees it: under a virtual X server, on a session
# bus of its own with Debian's dunst as the notification daemon, the program
# with the sample data and its icon runs `PlevoCalendar --remind`; the
# notification's window is saved as a screenshot, then closed, and the
# reminder must end with 0.
# usage: reminder-dunst.sh PROGRAM SAMPLE_DIR ICON_PNG GRAB_WINDOW SCREENSHOT_PNG
set -euo pipefail
program=$1
sample=$2
icon=$3
grab=$(realpath "$4")
shot=$(realpath -m "$5")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/PlevoCalendar"
cp -r "$sample"/. "$work/"
# The icon where a folder install keeps it, so that the reminder names it.
mkdir -p "$work/share/icons/hicolor/256x256/apps"
cp "$icon" "$work/share/icons/hicolor/256x256/apps/plevo-calendar.png"
printf '[Reminder]\r\nAtLogin=1\r\nDaysAhead=30\r\n' >"$work/PlevoCalendar.ini"
# Event text that must show as text: tags, a link and an entity, literally.
printf '%s !Текст <b>x</b>, <a href="http://example.org/">ссылка</a> &amp; конец\r\n' "$(date +%-d/%-m)" \
  >"$work/dates/hostile.evd"
printf 'hostile.evd\r\n' >>"$work/evdfile.ini"

# No service activation: only the dunst started here answers.
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

cat >"$work/dunstrc" <<'RC'
[global]
    font = DejaVu Sans 10
    width = 460
    origin = top-right
    offset = 16x16
    padding = 10
    horizontal_padding = 10
    frame_width = 1
    frame_color = "#808080"
    format = "<b>%s</b>\n%b"
    icon_position = left
    min_icon_size = 48
    max_icon_size = 48
    word_wrap = yes
    show_indicators = no
[urgency_normal]
    background = "#fffbe6"
    foreground = "#202020"
    timeout = 0
RC

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
work=$1 grab=$2 shot=$3
cd "$work"
dbus-daemon --config-file="$work/bus.conf" --print-address=3 --nofork 3>"$work/address" 2>/dev/null &
bus=$!
for _ in $(seq 50); do [ -s "$work/address" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/address")
dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
daemon=$!
owned() {
  dbus-send --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q true
}
for _ in $(seq 100); do owned && break; sleep 0.1; done
owned || { echo "dunst did not take the notification service" >&2; cat "$work/dunst.log" >&2; exit 1; }

./PlevoCalendar --remind >"$work/remind.log" 2>&1 &
remind=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --class Dunst | head -n 1)
sleep 0.5
"$grab" "$wid" "$shot"
# dunst offers actions, so the reminder waits for a click; closing the notification ends it.
dunstctl close-all
status=0
# The event's link became no link of the notification: dunst keeps the links
# it made of a body under "urls" in its history.
sleep 0.3
dunstctl history >"$work/history.json" 2>&1 || true
grep -q 'example.org' "$work/history.json" || { echo "the event text is not in dunst's history" >&2; status=1; }
if grep -q '"urls"' "$work/history.json"; then
  echo "the event's text became a link of the notification" >&2
  status=1
fi
for _ in $(seq 100); do kill -0 "$remind" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$remind" 2>/dev/null; then
  echo "the reminder did not end when its notification was closed" >&2
  kill "$remind"
  status=1
else
  wait "$remind" || { echo "the reminder ended with $?" >&2; status=1; }
fi
[ -s "$work/remind.log" ] && { echo "--- reminder output" >&2; cat "$work/remind.log" >&2; status=1; }
kill "$daemon" "$bus"
exit $status
SESSION
chmod +x "$work/session.sh"

mkdir -p "$(dirname "$shot")"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$work" "$grab" "$shot"
[ -s "$shot" ] || { echo "no screenshot at $shot" >&2; exit 1; }
echo "screenshot: $shot"
