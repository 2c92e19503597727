#!/usr/bin/env bash
# Opens Vorla on a sample directory as soon as a fresh machine can: installs
# only the Debian packages that building and running Vorla, Phone and kobaru
# need (scripts/setup.sh demo), builds only those three programs and the
# manual F1 opens, in build/ and configured as scripts/build.sh configures it
# (so scripts/test.sh later builds the rest in the same folder), writes on
# first run a demo directory (demo/demo.mdb) and a "Phone.ini" naming it into
# demo/, and starts Vorla from that folder on it. Later runs keep what demo/
# holds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores=$(nproc)
# A cold build of the three programs is about 320 s of one core's work, and
# no shorter than about 25 s however many cores share it.
build_seconds=$((320 / cores + 10))
if [ "$build_seconds" -lt 25 ]; then
  build_seconds=25
fi
echo "demo.sh: installs the Debian packages that building and running Vorla, Phone and kobaru need (a C++" \
  "compiler, CMake, Qt 6, SQLite, a Japanese font: about 180 MB on a bare Debian 12, under a minute on a fast" \
  "line), builds the three programs in build/ on the first run (about ${build_seconds} s on ${cores} cores)," \
  "then opens Vorla on a sample directory in demo/."
"$root/scripts/setup.sh" demo
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j"$cores" --target Vorla Phone kobaru kobaru_manual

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
