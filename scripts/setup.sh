#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need,
# and chromium, with which scripts/manual-render.sh shows the manual's pages.
# Idempotent; works as root or as a user with sudo.
#   scripts/setup.sh         what the build and the test suite need
#   scripts/setup.sh fuzz    that and clang, for scripts/fuzz.sh
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6svg6 qt6-svg-dev
  libsqlite3-dev libgl-dev
  postgresql libpq-dev
  fonts-ipafont-gothic qt6-translations-l10n
  xvfb xauth openbox xdotool x11-utils libx11-dev
  desktop-file-utils tzdata
  poppler-utils python3-vobject
  chromium
)
case "${1:-}" in
  "") ;;
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
  *) echo "usage: scripts/setup.sh [fuzz]" >&2; exit 2 ;;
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
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
