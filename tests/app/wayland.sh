#!/usr/bin/env bash
# The window under a Wayland compositor: Debian's weston with its headless
# back end and its desktop shell, the program on Qt's wayland platform. The
# window must map with its title and draw itself: weston's own screenshot of
# the desktop must change, below the panel and its clock, over an area the
# size of a window, into many colours.
# Skipped (status 77) where weston cannot start.
# usage: wayland.sh PROGRAM SAMPLE_DIR [SCREENSHOT.png]
set -uo pipefail
program=$1
sample=$2
keep=${3:-}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"
mkdir "$work/app" "$work/home" "$work/shots"
cp -r "$sample"/. "$work/app/"
rm -f "$work/app/PlevoCalendar.ini"
cp "$program" "$work/app/PlevoCalendar"

if ! command -v weston > /dev/null; then
  echo "SKIP: weston is not installed"
  exit 77
fi
socket=plevo-wayland-$$
# The pixman renderer: the headless back end renders nothing by default, and a screenshot needs pixels.
env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/run" \
  weston --backend=headless-backend.so --use-pixman --debug --idle-time=0 \
         --socket="$socket" --width=1024 --height=768 > "$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -S "$work/run/$socket" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$work/run/$socket" ]; then
  echo "SKIP: weston could not start here:"
  tail -n 5 "$work/weston.log"
  exit 77
fi

# Writes weston's screenshot of the whole output to $1.
shoot() {
  rm -f "$work/shots"/*.png
  (cd "$work/shots" && env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/run" WAYLAND_DISPLAY="$socket" \
     timeout 20 weston-screenshooter) > "$work/shooter.log" 2>&1 || { cat "$work/shooter.log" >&2; return 1; }
  mv "$work/shots"/*.png "$1"
}

status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# The empty desktop, once its shell has drawn the background.
sleep 2
shoot "$work/desktop.png" || { echo "FAIL: weston could not take a screenshot" >&2; exit 1; }

env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
  WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
  "$work/app/PlevoCalendar" > "$work/program.log" 2>&1 &
pids+=($!)
program_pid=${pids[1]}
# Mapped: the toplevel has its title and has answered the compositor's configure.
mapped=
for _ in $(seq 300); do
  if grep -q 'xdg_toplevel@[0-9]*\.set_title("Plevo Calendar")' "$work/program.log" \
     && grep -q 'xdg_surface@[0-9]*\.ack_configure' "$work/program.log"; then
    mapped=1
    break
  fi
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$mapped" ]; then
  fail "the window did not map on the wayland platform"
  grep -v '^\[' "$work/program.log" | tail -n 20 >&2
  exit 1
fi
sleep 2
kill -0 "$program_pid" 2>/dev/null || fail "the program ended by itself"
shoot "$work/window.png" || fail "weston could not take a screenshot"
[ -n "$keep" ] && [ -f "$work/window.png" ] && { mkdir -p "$(dirname "$keep")"; cp "$work/window.png" "$keep"; }

if [ -f "$work/window.png" ]; then
  /usr/bin/python3 - "$work/desktop.png" "$work/window.png" <<'PY' || status=1
import struct, sys, zlib

def pixels(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', f'{path}: no PNG'
    pos, idat, head = 8, b'', None
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            head = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    width, height, depth, colour, _, _, interlace = head
    assert depth == 8 and colour in (2, 6) and interlace == 0, f'{path}: unexpected PNG kind {head}'
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                if f == 1: line[i] = (line[i] + a) & 255
                elif f == 2: line[i] = (line[i] + b) & 255
                elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
                elif f == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([bytes(line[i:i + 3]) for i in range(0, stride, bpp)])
        prev = line
    return width, height, rows

w, h, before = pixels(sys.argv[1])
w2, h2, after = pixels(sys.argv[2])
assert (w, h) == (w2, h2), 'the two screenshots differ in size'
# Below the panel, whose clock may have turned.
changed = [after[y][x] for y in range(40, h) for x in range(w) if after[y][x] != before[y][x]]
share = len(changed) * 100 // (w * (h - 40))
colours = len(set(changed))
print(f'{w}x{h}: the window changed {share}% of the desktop, in {colours} colours')
if share < 10 or colours < 16:
    sys.exit('the screenshot does not show the window')
PY
fi

kill "$program_pid" 2>/dev/null
exit $status
