#!/usr/bin/env bash
# The main window's reload of an event file replaced on disk, timed by
# plevo_reload_timing on the offscreen platform: the sample data, then
# 1 000 000 generated lines. The goals: the sample shown again well within a
# second, the window's own time for it under 100 ms; 1 000 000 lines under
# 1 s, and no frozen frame longer than 200 ms while they load.
#
#   bench/window-reload.sh [path/to/plevo_reload_timing] [runs]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../build/bin/plevo_reload_timing}
runs=${2:-5}
if [[ ! -x $exe ]]; then
    echo "plevo_reload_timing not found at $exe (build it, or pass its path)" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/sample"
cp -r "$here/../sample/." "$work/sample/"
echo "== sample"
"$exe" "$work/sample" "$runs"

/usr/bin/python3 "$here/generate-events.py" "$work/million" 1000000 >/dev/null
echo "== 1 000 000 lines"
"$exe" "$work/million" "$runs"
