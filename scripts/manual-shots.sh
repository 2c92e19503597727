#!/usr/bin/env bash
# Takes the manual's pictures (docs/manual/images/) again from the real
# windows of Vorla and Phone on the demo directory, through the real-window
# journeys' layer (tests/realdisplay/manual_shots.cpp: Xvfb and openbox on a
# free display, the built programs as processes, input through the X server,
# each window cut out of the screen with its frame). Run it after a window
# changes and look at the pictures before committing them.
#   scripts/manual-shots.sh            uses the build in build/ (or KOBARU_BUILD)
# Needs the packages of scripts/setup.sh.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KOBARU_BUILD:-$root/build}
cmake --build "$build" --target kobaru_manual_shots
# The shots program builds windows offscreen to find places; the programs it
# starts show on its own X server.
KOBARU_MANUAL_IMAGES="$root/docs/manual/images" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=Asia/Tokyo \
  "$build/tests/realdisplay/kobaru_manual_shots"
