# Sourced by the plevo-query benchmark scripts.
#
# query_folder EXE LINES [cp1251|utf-8]: lays a copy of plevo-query and its
# companion plevo-exchange, when it lies beside, (which
# reads the folder of its executable) beside LINES generated event lines in a
# temporary folder, `$work`, removed when the script ends, with the page cache
# warm. Ends the script with status 2 when EXE or python3 is missing.
query_folder() {
    local exe=$1 lines=$2 encoding=${3:-cp1251}
    if [[ ! -x $exe ]]; then
        echo "plevo-query not found at $exe (build it, or pass its path)" >&2
        exit 2
    fi
    command -v python3 >/dev/null || { echo "python3 is needed to generate the data" >&2; exit 2; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$exe" "$work/plevo-query"
    # ics is carried out by the companion beside plevo-query.
    if [[ -x $(dirname "$exe")/plevo-exchange ]]; then cp "$(dirname "$exe")/plevo-exchange" "$work/"; fi
    python3 "$(dirname "${BASH_SOURCE[0]}")/generate-events.py" "$work" "$lines" "$encoding"
    cat "$work/dates/big.evd" >/dev/null
}

# Microseconds since the epoch, from bash itself (no process started).
now_us() { local t=$EPOCHREALTIME; echo "${t//[.,]/}"; }
