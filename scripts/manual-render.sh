#!/usr/bin/env bash
# Renders every page of the user manuals with Debian's headless Chromium, one
# screenshot per page, to look at how the pages read.
#   scripts/manual-render.sh [OUTPUT_FOLDER]     default build/manual-render
# Chromium gets a fresh profile and no network services; it runs without its
# sandbox only when run as root, where the sandbox cannot start.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/manual-render}
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT

flags=(--headless --disable-gpu --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars
       --user-data-dir="$profile" --window-size=1000,1600)
if [ "$(id -u)" -eq 0 ]; then
  flags+=(--no-sandbox)
fi

cd "$root/docs/manual"
find . -name '*.html' | sort | while read -r page; do
  name=${page#./}
  shot="$out/$(tr / - <<<"${name%.html}").png"
  chromium "${flags[@]}" --screenshot="$shot" "file://$PWD/$name" >/dev/null 2>&1
  echo "$shot"
done
