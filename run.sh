#!/usr/bin/env bash
# Builds Plevo Calendar, lays the sample data beside it and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
exec build/bin/PlevoCalendar "$@"
