#!/usr/bin/env bash
# Builds everything and runs the whole test suite (widgets on the offscreen platform).
set -euo pipefail
cd "$(dirname "$0")"
PLEVO_CMAKE_ARGS="-DPLEVO_WERROR=ON ${PLEVO_CMAKE_ARGS:-}" scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
