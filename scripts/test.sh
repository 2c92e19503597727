#!/usr/bin/env bash
# Installs what is missing, builds (Release, in build/) and runs the whole
# test suite headless. Tests run on Qt's offscreen platform; a test that
# needs a real X server carries the ctest label "needs-x11" and runs under
# Xvfb. Exits with ctest's status.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

cd "$root/build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j"$(nproc)" -LE needs-x11
if ctest -N -L needs-x11 | grep -q 'Total Tests: [1-9]'; then
  xvfb-run -a ctest --output-on-failure -L needs-x11
fi
