#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds into build/. Shared by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make pkg-config
  nettle-dev                        # SHA-256 of the shipped sample files
  clang libclang-rt-14-dev          # libFuzzer with AddressSanitizer/UBSan
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool      # the end-to-end run under a real X server
  poppler-utils                     # pdftotext, reading printed pages back
  fonts-dejavu-core fonts-dejavu-extra   # sans-serif, condensed and serif faces with Cyrillic
  qt6-translations-l10n             # the standard dialogs in Russian
  libical-dev                       # plevo-query ics writes iCalendar files with libical
  qtkeychain-qt6-dev                # publish reads the server's password from the desktop's Secret Service
  python3-radicale python3-caldav python3-passlib   # publish's test: a CalDAV server, a client reading it back, its password file
  curl                              # publish's benchmark: the plain loop of PUTs it is measured against
  gnome-keyring dbus-bin            # publish's password test: a real Secret Service on a private session bus
  dbus-x11                          # the session bus gnome-keyring asks for, without a user session manager
  unicode-data                      # CaseFolding.txt, the source of the letter-case table built in
  python3-icalendar python3-recurring-ical-events   # the independent reader of the export's test
  python3-dateutil                                  # the independent Easter dates of the computus test
  python3-vobject                   # the independent reader of contact files in the import's test
  calcurse                          # a second independent reader of the export, which drops what it cannot read
  dbus-daemon python3-dbus python3-gi   # the reminder's test: a session bus and a recorder of notifications
  dunst                             # the reminder seen under Xvfb as a person sees it
  dpkg-dev man-db                   # the Debian package: dpkg-shlibdeps for its Depends, man for its checks
  lintian desktop-file-utils appstream   # Debian's checks of the package, its menu entry and metainfo
  devscripts                        # hardening-check on the package's programs
  weston qt6-wayland                # the window under a Wayland compositor (weston's headless back end)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo ${PLEVO_CMAKE_ARGS:-}
cmake --build build -j "$(nproc)"
