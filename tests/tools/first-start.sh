#!/usr/bin/env bash
# plevo-query installed beside a shared sample, started as a new user:
# - two programs at once on a new user's folder, many rounds: each waits for
#   the other's seeding and answers what the sample answers, with status 0;
# - a program killed at once (during its first start, often), then started
#   again: the answer is the sample's;
# - a user's folder that cannot be made (XDG_DATA_HOME is a file): the sample
#   is answered and nothing is written into the shared folder.
# usage: first-start.sh PLEVO_QUERY SAMPLE_DIR [ROUNDS]
set -euo pipefail
query=$1
sample=$2
rounds=${3:-100}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/usr/bin" "$work/root/usr/share"
cp "$query" "$work/root/usr/bin/plevo-query"
cp -r "$sample" "$work/root/usr/share/plevo-calendar"
rm -f "$work/root/usr/share/plevo-calendar/PlevoCalendar.ini"
installed="$work/root/usr/bin/plevo-query"
shared="$work/root/usr/share/plevo-calendar"

# The reference: the same program in a portable folder with the sample.
mkdir "$work/portable"
cp -r "$shared"/. "$work/portable/"
cp "$query" "$work/portable/plevo-query"
day=2003-06-06
expected=$("$work/portable/plevo-query" --tsv day "$day")
[ "$(wc -l <<< "$expected")" -gt 3 ] || { echo "the sample has too little on $day to tell answers apart" >&2; exit 1; }

status=0
fail() { echo "$*" >&2; status=1; }
as_user() {
  local data=$1
  shift
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work/home" XDG_DATA_HOME="$data" "$@"
}
# Every entry of the shared folder, hidden ones too, with the bytes of its files.
snapshot() { (cd "$shared" && find . -printf '%p %y %s\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(snapshot)

for round in $(seq "$rounds"); do
  data="$work/race-$round"
  mkdir "$data"
  as_user "$data" "$installed" --tsv day "$day" > "$work/a.out" 2> "$work/a.err" & a=$!
  as_user "$data" "$installed" --tsv day "$day" > "$work/b.out" 2> "$work/b.err" & b=$!
  wait "$a" || fail "round $round: the first program ended with status $?: $(cat "$work/a.err")"
  wait "$b" || fail "round $round: the second program ended with status $?: $(cat "$work/b.err")"
  for out in a b; do
    [ "$(cat "$work/$out.out")" = "$expected" ] || fail "round $round: program $out answered:"$'\n'"$(cat "$work/$out.out")"
  done
  rm -rf "$data"
  [ $status -eq 0 ] || break
done

killed=0
for round in $(seq $((rounds / 2))); do
  data="$work/kill-$round"
  mkdir "$data"
  # env runs the program in its own process, which the kill hits.
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work/home" XDG_DATA_HOME="$data" \
    "$installed" --tsv day "$day" > /dev/null 2>&1 & pid=$!
  # A few hundred microseconds to a few milliseconds: before, during or after the first start.
  sleep "0.00$((round % 10))"
  kill -9 "$pid" 2> /dev/null || true
  if ! { wait "$pid"; } 2> /dev/null; then killed=$((killed + 1)); fi
  answer=$(as_user "$data" "$installed" --tsv day "$day") || fail "kill round $round: status $?"
  [ "$answer" = "$expected" ] || fail "kill round $round: after a kill the answer is:"$'\n'"$answer"
  rm -rf "$data"
done
echo "killed runs: $killed of $((rounds / 2))"

# The user's folder cannot be made: the sample is answered, the reason told,
# and the shared folder stays as it was.
printf 'not a folder\n' > "$work/data-file"
if answer=$(as_user "$work/data-file" "$installed" --tsv day "$day" 2> "$work/ro.err"); then
  fail "a folder that cannot be made is not reported"
fi
[ "$answer" = "$expected" ] || fail "without a user's folder the sample is not answered:"$'\n'"$answer"
grep -qF "$work/data-file/plevo-calendar/" "$work/ro.err" || fail "the message does not name the folder: $(cat "$work/ro.err")"
[ "$(snapshot)" = "$before" ] || { fail "the shared folder changed:"; diff <(echo "$before") <(snapshot) >&2 || true; }
exit $status
