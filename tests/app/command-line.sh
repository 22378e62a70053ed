#!/usr/bin/env bash
# The window's program on its command line, with no display at all (no
# DISPLAY, no WAYLAND_DISPLAY, the X11 platform asked for): --help and
# --version print and end with 0, a mistake prints the usage to standard
# error and ends with 2, --remind still runs the reminder, and Qt's own
# options still reach the application.
# usage: command-line.sh PROGRAM SAMPLE_DIR VERSION
set -uo pipefail
program=$1
sample=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A folder of its own with the sample: nothing the program might write lands in the build.
cp -r "$sample"/. "$work/"
rm -f "$work/PlevoCalendar.ini"
cp "$program" "$work/PlevoCalendar"
mkdir "$work/home"

status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# Runs the program without a display or a session bus; sets code, out and err.
run() {
  local platform=$1
  shift
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work/home" XDG_RUNTIME_DIR="$work/home" \
    ${platform:+QT_QPA_PLATFORM=$platform} timeout 20 "$work/PlevoCalendar" "$@" \
    > "$work/out" 2> "$work/err"
  code=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

usage_line='Использование:'
for platform in xcb ''; do
  for arg in --help -h -help; do
    run "$platform" "$arg"
    [ "$code" -eq 0 ] || fail "$arg (QT_QPA_PLATFORM=$platform) ended with $code: $err"
    [ "$(head -n 1 <<< "$out")" = "$usage_line" ] || fail "$arg printed no usage: $out"
    grep -qF -- '--remind' <<< "$out" || fail "$arg does not name --remind: $out"
    [ -z "$err" ] || fail "$arg wrote to standard error: $err"
  done
  for arg in --version -v; do
    run "$platform" "$arg"
    [ "$code" -eq 0 ] || fail "$arg (QT_QPA_PLATFORM=$platform) ended with $code: $err"
    [ "$out" = "Plevo Calendar $version" ] || fail "$arg printed \"$out\""
    [ -z "$err" ] || fail "$arg wrote to standard error: $err"
  done
done

# Mistakes: the message names the argument as typed, the usage follows, nothing on standard output.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  run xcb $args
  [ "$code" -eq 2 ] || fail "\"$args\" ended with $code, not 2: $err"
  [ -z "$out" ] || fail "\"$args\" wrote to standard output: $out"
  grep -qF -- "$message" <<< "$err" || fail "\"$args\": no \"$message\" in: $err"
  grep -qxF "$usage_line" <<< "$err" || fail "\"$args\": no usage on standard error: $err"
done <<'CASES'
--bogus|PlevoCalendar: неизвестный параметр --bogus
-x|неизвестный параметр -x
--help=yes|--help
--remind --nonsense|неизвестный параметр --nonsense
--remind extra|лишний аргумент extra
дата|лишний аргумент дата
-platform|-platform
-- --help|лишний аргумент --help
CASES

# --remind runs the reminder, which prints where there is no notification
# service; the window, started without a display, would abort instead.
run xcb --remind
[ "$code" -eq 0 ] || fail "--remind ended with $code: $err"
grep -qF "$usage_line" <<< "$err$out" && fail "--remind printed the usage"

# Qt's own options pass to the application: the window runs on the offscreen
# platform until it is stopped (status 124 from timeout).
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work/home" XDG_RUNTIME_DIR="$work/home" \
  timeout 5 "$work/PlevoCalendar" -platform offscreen -style fusion > "$work/out" 2> "$work/err"
code=$?
[ "$code" -eq 124 ] || fail "-platform offscreen -style fusion: the window did not run (status $code): $(cat "$work/err")"

[ $status -eq 0 ] && echo "all cases passed"
exit $status
