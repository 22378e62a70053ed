#!/usr/bin/env bash
# Two package builds of one tree give the same bytes, and every date in the
# package is SOURCE_DATE_EPOCH: when it is unset, the date of the last commit
# (outside a git tree the version's own date, as PackageEpoch.cmake names it),
# and when it is set, its value. A second passes between the builds, so that a
# date of the build would show.
# usage: reproducible.sh CPACK BUILD_DIR SOURCE_DIR
set -euo pipefail
cpack=$1
build=$2
source=$3
fallback=$(sed -n 's/^ *set(plevo_epoch \([0-9]*\))$/\1/p' "$build/PackageEpoch.cmake")
[ -n "$fallback" ] || { echo "no fallback date in $build/PackageEpoch.cmake" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pack() {
  mkdir -p "$work/$1"
  if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work/$1" > "$work/$1.log" 2>&1; then
    cat "$work/$1.log" >&2
    exit 1
  fi
  ls "$work/$1"/plevo-calendar_*_*.deb
}

# Every date of the package: the ar members' and those of both tar archives.
check_dates() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import io, lzma, sys, tarfile
deb, epoch = sys.argv[1], int(sys.argv[2])
data = open(deb, 'rb').read()
assert data[:8] == b'!<arch>\n', 'no ar archive'
pos, bad, seen = 8, [], 0
while pos < len(data):
    head = data[pos:pos + 60]
    name, mtime, size = head[:16].strip().decode(), int(head[16:28]), int(head[48:58])
    body = data[pos + 60:pos + 60 + size]
    if mtime != epoch:
        bad.append(f'{name}: {mtime}')
    if name.startswith(('control.tar', 'data.tar')):
        raw = lzma.decompress(body) if name.endswith('.xz') else body
        with tarfile.open(fileobj=io.BytesIO(raw)) as tar:
            for entry in tar:
                seen += 1
                if entry.mtime != epoch:
                    bad.append(f'{name}/{entry.name}: {entry.mtime}')
    pos += 60 + size + (size & 1)
if seen < 10:
    sys.exit(f'{deb}: only {seen} entries read')
if bad:
    sys.exit(f'{deb}: dates other than {epoch}:\n  ' + '\n  '.join(bad[:20]))
print(f'{deb}: {seen} entries, every date {epoch}')
PY
}

status=0
unset SOURCE_DATE_EPOCH
first=$(pack first)
sleep 1.5
second=$(pack second)
if cmp "$first" "$second"; then
  echo "two builds give the same bytes"
else
  echo "FAIL: two builds of one tree differ" >&2
  status=1
fi
expected=$(git -C "$source" log -1 --format=%ct 2>/dev/null) || expected=$fallback
[[ $expected =~ ^[0-9]+$ ]] || expected=$fallback
check_dates "$first" "$expected" || status=1

# An epoch given from outside wins.
SOURCE_DATE_EPOCH=1000000000 pack given > "$work/given.name"
check_dates "$(cat "$work/given.name")" 1000000000 || status=1
exit $status
