#!/usr/bin/env bash
# Adds to sample/shipped.sha256 the SHA-256 of every version of the shared
# dates (sample/dates/*, sample/names.inf) that a commit of this repository
# holds, keeping the lines already there. Earlier versions copied the shared
# files into each user's folder; a copy still equal to one of these versions
# is an untouched copy, which a first start removes so that the shared file
# shows through. Run it, and commit the list, whenever the sample changes.
# usage: scripts/shipped-sums.sh
set -euo pipefail
cd "$(git rev-parse --show-toplevel)"
list=sample/shipped.sha256
{
  [ ! -f "$list" ] || cat "$list"
  for commit in $(git log --format=%H -- sample/dates sample/names.inf) HEAD; do
    git ls-tree -r --name-only "$commit" -- sample/dates sample/names.inf | while read -r path; do
      printf '%s  %s\n' "$(git show "$commit:$path" | sha256sum | cut -d ' ' -f 1)" "${path#sample/}"
    done
  done
  # What is in the working tree now, committed or not.
  (cd sample && find dates names.inf -type f | LC_ALL=C sort | xargs sha256sum)
} | LC_ALL=C sort -k 2,2 -k 1,1 -u > "$list.new"
mv "$list.new" "$list"
