#!/bin/sh
# Builds the fuzz targets with clang and runs each for a few seconds from its
# seed corpus. Fails when the build fails or a target finds a crash.
# Usage: run-fuzzers.sh [build folder] [seconds per target]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/fuzz}
seconds=${2:-5}
cmake=${CMAKE:-cmake}

"$cmake" -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
"$cmake" --build "$build" -j2

status=0
for target in fuzz_event_line fuzz_ini fuzz_prefilter fuzz_loader fuzz_import; do
    # New inputs go to a scratch folder; the seeds in the tree stay as they are.
    work=$(mktemp -d)
    echo "== $target: $seconds s"
    if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
        -print_final_stats=1 -artifact_prefix="$build/$target-" "$work" "$here/corpus/$target"; then
        echo "== $target found a failure; the input is in $build/$target-*" >&2
        status=1
    fi
    rm -rf "$work"
done
exit $status
