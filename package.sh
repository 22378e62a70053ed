#!/usr/bin/env bash
# Builds the Debian package build/plevo-calendar_<version>_<arch>.deb: installs
# what is missing, builds, and packs with CPack.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --build build --target package
ls build/plevo-calendar_*.deb
