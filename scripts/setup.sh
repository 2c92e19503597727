#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need,
# and chromium, with which scripts/manual-render.sh shows the manual's pages.
# Idempotent; works as root or as a user with sudo.
#   scripts/setup.sh         what the build and the test suite need
#   scripts/setup.sh demo    only what building and running Vorla, Phone and
#                            kobaru needs (scripts/demo.sh)
#   scripts/setup.sh fuzz    what the test suite needs and clang, for scripts/fuzz.sh
set -euo pipefail

# Building the three programs (the configure step also finds what the tests
# link: X11, which qt6-base-dev brings, and XFixes) and what they load at run
# time: Qt's SQLite driver and SVG plug-in, the Japanese font and Qt's
# Japanese texts; OpenLDAP's client library for kobaru's LDAP bridge.
demo_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6svg6 qt6-svg-dev
  libsqlite3-dev libgl-dev libpq-dev libldap-dev libx11-dev libxfixes-dev
  fonts-ipafont-gothic qt6-translations-l10n
)
# The test suite: the PostgreSQL server it starts, the real-window journeys'
# X server and input, the printed and vCard files read back, the desktop
# entries, MIME type and AppStream metadata checked, and the Debian package
# built (dpkg-shlibdeps, and file, with which CPack finds the binaries),
# checked (lintian, which brings man-db and groff for the manual pages)
# and installed into a clean root (debootstrap); the accessibility bus and
# registry with the library screen readers read it through; an OpenLDAP
# server of the tests' own and its client tools; evolution's vCard parser.
test_packages=(
  libqt6sql6-psql
  postgresql
  xvfb xauth openbox xdotool x11-utils
  desktop-file-utils shared-mime-info libglib2.0-bin appstream tzdata
  poppler-utils python3-vobject python3-gi gir1.2-ebookcontacts-1.2
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi
  slapd ldap-utils
  dpkg-dev file lintian debootstrap
  chromium
)
case "${1:-}" in
  "") packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
  demo) packages=("${demo_packages[@]}") ;;
  fuzz) packages=("${demo_packages[@]}" "${test_packages[@]}" clang libclang-rt-14-dev) ;;
  *) echo "usage: scripts/setup.sh [demo|fuzz]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
# The tests start an OpenLDAP server of their own: the package's system
# service is neither configured nor started.
if printf '%s\n' "${missing[@]}" | grep -qx slapd; then
  echo "slapd slapd/no_configuration boolean true" | "${sudo_cmd[@]}" debconf-set-selections
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee /usr/sbin/policy-rc.d >/dev/null
    "${sudo_cmd[@]}" chmod 755 /usr/sbin/policy-rc.d
    trap '"${sudo_cmd[@]}" rm -f /usr/sbin/policy-rc.d' EXIT
  fi
fi
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
