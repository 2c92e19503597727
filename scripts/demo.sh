#!/usr/bin/env bash
# Installs what is missing, builds, writes on first run a demo directory
# (demo/demo.mdb) and a "Phone.ini" naming it into demo/, and starts the
# manager Vorla from that folder on it. Later runs keep what demo/ holds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

demo="$root/demo"
mkdir -p "$demo"
if [ ! -e "$demo/demo.mdb" ]; then
  "$root/build/tools/kobaru" demo "$demo/demo.mdb"
fi
# The demo's member "社内規程" names this file; the viewer opens it.
if [ ! -e "$demo/社内規程.txt" ]; then
  printf '社内規程（デモ）\n第1条 この規程は、デモ用の文書です。\n' > "$demo/社内規程.txt.part"
  mv "$demo/社内規程.txt.part" "$demo/社内規程.txt"
fi
# "Phone.ini" is text in code page 932 with CR LF line ends.
if [ ! -e "$demo/Phone.ini" ]; then
  printf 'DatabaseFile=%s\r\n' "$demo/demo.mdb" | iconv -f UTF-8 -t CP932 > "$demo/Phone.ini.part"
  mv "$demo/Phone.ini.part" "$demo/Phone.ini"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "The demo is ready in $demo, but there is no display to show Vorla on." >&2
  echo "Run this from a desktop session, or start it there: cd demo && ../build/manager/Vorla demo.mdb" >&2
  exit 1
fi
cd "$demo"
exec ../build/manager/Vorla demo.mdb
