#!/usr/bin/env bash
# Configures and builds the whole project (Release) in build/ of the checkout.
# Idempotent: a second run only rebuilds what changed.
#   scripts/build.sh [CMAKE_OPTION...]    e.g. -DKOBARU_WERROR=ON
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$root/build" -j"$(nproc)"
