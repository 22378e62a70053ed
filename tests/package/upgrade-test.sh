#!/usr/bin/env bash
# An upgrade as a user meets it. An "old" package is made from the package of
# this build by taking one holiday out of its shared sample (repacked with
# dpkg-deb). It is installed into a temporary root, as the install test does,
# and used by two users:
# - one who starts it on a new folder (which gets the file list and no
#   copies) and then saves a shared file as an edited copy of their own, as
#   the editor does;
# - one whose folder an earlier version filled with copies of the whole
#   sample, one of them edited by the user, who starts the old package once.
# Then this package is installed over it. For both users the edited file must
# be kept byte for byte and still answered, the holiday the old package lacked
# must be answered, and the untouched copies of the earlier version must be gone.
# usage: upgrade-test.sh PACKAGE_DIR
set -euo pipefail
# The sample's code page bytes are matched and cut as bytes.
export LC_ALL=C
deb=$(ls "$1"/plevo-calendar_*_*.deb)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*" >&2; status=1; }

# The old package: the same, one holiday less, an older version.
dpkg-deb -R "$deb" "$work/old"
holidays="$work/old/usr/share/plevo-calendar/dates/holidays.evd"
# A holiday on a fixed day, the first one whose day no other line of the file has.
line=$(grep -naE $'^[0-9]{1,2}/[0-9]{1,2} ![^\r]{4}' "$holidays" \
  | awk -F: '{ split($2, f, " "); n[f[1]]++; first[f[1]] = first[f[1]] ? first[f[1]] : $1 } END { for (d in n) if (n[d] == 1) print first[d] }' \
  | sort -n | head -n 1)
[ -n "$line" ] || { echo "no holiday to take out of $holidays" >&2; exit 1; }
removed=$(sed -n "${line}p" "$holidays" | tr -d '\r')
day=${removed%% *}
title=$(printf '%s' "${removed#* !}" | cut -d '{' -f 1 | iconv -f CP1251 -t UTF-8)
date=$(printf '2027-%02d-%02d' "${day#*/}" "${day%/*}")
sed -i "${line}d" "$holidays"
(cd "$work/old" && find usr -type f | sort | xargs md5sum > DEBIAN/md5sums)
sed -i -E 's/^Version: .*/Version: 0.9/' "$work/old/DEBIAN/control"
dpkg-deb --root-owner-group -b "$work/old" "$work/old.deb" > /dev/null
echo "the old package lacks \"$title\" on $date"

root="$work/root"
install_package() {
  # What the old package put there goes, as dpkg removes the files of the version it replaces.
  rm -rf "$root"
  mkdir -p "$root"
  dpkg-deb -x "$1" "$root"
}
as_user() {
  local home=$1
  shift
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_DATA_HOME="$home/data" "$root/usr/bin/plevo-query" "$@"
}

install_package "$work/old.deb"
shared="$root/usr/share/plevo-calendar"

# A user of this version: a first start, then a shared file saved as their own.
new_user="$work/new-user"
mkdir -p "$new_user/data"
answer=$(as_user "$new_user" --tsv day "$date") || fail "plevo-query failed"
! grep -qF "$title" <<< "$answer" || fail "the old package answers \"$title\": no proof"
folder="$new_user/data/plevo-calendar"
[ -z "$(ls -A "$folder/dates")" ] || fail "the first start copied shared files: $(ls "$folder/dates")"
cp "$shared/dates/personal.evd" "$folder/dates/personal.evd"
printf '%s/2027 *My own event\r\n' "$day" >> "$folder/dates/personal.evd"
cp "$folder/dates/personal.evd" "$work/new-user-edited.evd"

# A user of an earlier version, which copied the whole sample; one copy edited.
old_user="$work/old-user"
folder="$old_user/data/plevo-calendar"
mkdir -p "$folder"
cp -r "$shared/dates" "$shared/names.inf" "$shared/evdfile.ini" "$folder/"
printf '%s/2027 *My own event\r\n' "$day" >> "$folder/dates/personal.evd"
cp "$folder/dates/personal.evd" "$work/old-user-edited.evd"
answer=$(as_user "$old_user" --tsv day "$date") || fail "plevo-query failed"
grep -qF 'My own event' <<< "$answer" || fail "the earlier version's user's own event is missing"

install_package "$deb"
for user in new-user old-user; do
  answer=$(as_user "$work/$user" --tsv day "$date") || fail "$user: plevo-query failed after the upgrade"
  grep -qF "$title" <<< "$answer" || fail "$user: the upgrade's new holiday \"$title\" is not answered:"$'\n'"$answer"
  grep -qF 'My own event' <<< "$answer" || fail "$user: the user's own event is not answered after the upgrade"
  cmp -s "$work/$user/data/plevo-calendar/dates/personal.evd" "$work/$user-edited.evd" \
    || fail "$user: the user's edited file was changed"
  left=$(cd "$work/$user/data/plevo-calendar" && { find dates -type f; [ ! -e names.inf ] || echo names.inf; } | sort | tr '\n' ' ')
  [ "$left" = "dates/personal.evd " ] || fail "$user: besides the edited file the folder holds: $left"
done
exit $status
