#!/usr/bin/env bash
# Takes the manual's pictures (docs/manual/images/) from the real windows of
# Vorla and Phone on the demo directory: a virtual X display with openbox,
# the built programs started as processes, input through the X server with
# xdotool, and each window cut out of a screenshot of the whole display.
#   scripts/manual-shots.sh [DISPLAY_NUMBER]     default 181
# Needs the build in build/ (or KOBARU_BUILD) and the packages of
# scripts/setup.sh. Run it again after a window changes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KOBARU_BUILD:-$root/build}
out=$root/docs/manual/images
export DISPLAY=:${1:-181}
export LC_ALL=C.UTF-8 TZ=Asia/Tokyo
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# A fixed folder, since the pictures show the directory's path.
work=${TMPDIR:-/tmp}/kobaru-demo-${DISPLAY#:}
rm -rf "$work"
mkdir -p "$work"
pids=()

stop() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  pids=()
}
finish() {
  stop
  rm -rf "$work"
}
trap finish EXIT

# start COMMAND...: runs a program of this script in the background.
start() {
  "$@" >>"$work/programs.log" 2>&1 &
  pids+=($!)
}

# window TITLE_REGEX: waits for the visible window and prints its id.
window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)
    if [ -n "$id" ]; then
      sleep 0.5
      echo "$id"
      return
    fi
    sleep 0.1
  done
  echo "no window named $1" >&2
  exit 1
}

# geometry ID: sets X Y W H to the window's client area on the screen.
geometry() {
  local info
  info=$(xwininfo -id "$1")
  X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  W=$(awk '/Width:/ {print $2}' <<<"$info")
  H=$(awk '/Height:/ {print $2}' <<<"$info")
}

# shot ID NAME [EXTRA_RIGHT EXTRA_BOTTOM]: the window with its frame, and as
# much room right and below it as asked (for a pop-up menu beside it).
shot() {
  local left=0 right=0 top=0 bottom=0 extents
  geometry "$1"
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  if [ -n "$extents" ]; then
    IFS=, read -r left right top bottom <<<"$extents"
  fi
  local w=$((W + left + right + ${3:-0})) h=$((H + top + bottom + ${4:-0}))
  sleep 0.3
  import -window root -crop "${w}x${h}+$((X - left))+$((Y - top))" +repage "$out/$2.png"
  echo "$out/$2.png"
}

# region NAME X Y W H: a part of the screen.
region() {
  sleep 0.3
  import -window root -crop "${4}x${5}+${2}+${3}" +repage "$out/$1.png"
  echo "$out/$1.png"
}

# click ID X Y [BUTTON] [REPEAT]: a click at a place of the window's client area.
click() {
  geometry "$1"
  xdotool mousemove $((X + $2)) $((Y + $3))
  sleep 0.2
  xdotool click --repeat "${5:-1}" --delay 80 "${4:-1}"
  sleep 0.4
}

keys() {
  xdotool key --delay 120 "$@"
  sleep 0.4
}

mkdir -p "$out"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -wr -nolisten tcp >>"$work/programs.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
start openbox
sleep 1

cd "$work"
"$build/tools/kobaru" demo "$work/demo.mdb" >/dev/null
printf 'DatabaseFile=%s\r\n' "$work/demo.mdb" >"$work/Phone.ini"

# cascade NAME: the bar and every menu window open below it, in one picture.
cascade() {
  local x0=100000 y0=100000 x1=0 y1=0 id
  for id in $(xdotool search --onlyvisible --class Phone); do
    geometry "$id"
    ((X < x0)) && x0=$X
    ((Y < y0)) && y0=$Y
    ((X + W > x1)) && x1=$((X + W))
    ((Y + H > y1)) && y1=$((Y + H))
  done
  # The bar's frame stands above its client area.
  region "$1" $((x0 - 2)) $((y0 - 22)) $((x1 - x0 + 6)) $((y1 - y0 + 26))
}

# --- Vorla ---------------------------------------------------------------
start "$build/manager/Vorla" "$work/demo.mdb"
main=$(window '管理帳')
shot "$main" vorla-start
# 総務部 > 総務課 > 庶務係, chosen with the keys in the tree.
keys Down Right Down Right Down
shot "$main" vorla-main
# The list's pop-up menu, with its sort submenu open.
click "$main" 330 150 3
keys Down Down Down Right
shot "$main" vorla-popup 0 0
keys Return
sort=$(window '並べ替え画面')
shot "$sort" vorla-sort
xdotool windowclose "$sort"
sleep 0.5
xdotool windowactivate --sync "$main"
# A member's properties: a double-click on the first row of the list.
click "$main" 320 45 1 2
properties=$(window 'ﾌﾟﾛﾊﾟﾃｨ')
shot "$properties" vorla-properties
keys Escape
# A new member: the pop-up menu's first item.
click "$main" 330 150 3
keys Down Return
properties=$(window '新しいﾒﾝﾊﾞｰ')
shot "$properties" vorla-new-member
keys Escape
# The member search, found by its menu-bar command.
click "$main" 93 7
find=$(window 'ﾒﾝﾊﾞｰ検索画面')
xdotool type --delay 100 '山'
keys Return
shot "$find" vorla-find
keys Escape
sleep 0.3
xdotool windowactivate --sync "$main"
# The number search, the next command on the menu bar.
click "$main" 165 7
find=$(window '番号検索画面')
xdotool type --delay 100 '21'
keys Return
shot "$find" vorla-number-find
keys Escape
sleep 0.3
xdotool windowactivate --sync "$main"
keys ctrl+l
lists=$(window '内線電話帳ﾘｽﾄ作成画面')
shot "$lists" vorla-lists
keys Escape
xdotool windowclose "$lists" 2>/dev/null || true
sleep 0.5
xdotool windowactivate --sync "$main"
keys ctrl+o
chooser=$(window 'ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙを開く')
shot "$chooser" vorla-open
keys Escape
sleep 0.3
stop_program() { kill "${pids[-1]}" 2>/dev/null || true; wait "${pids[-1]}" 2>/dev/null || true; unset 'pids[-1]'; }
stop_program
# Without a directory: the list's pop-up answers with a message.
start "$build/manager/Vorla"
main=$(window '管理帳')
click "$main" 330 150 3
box=$(window "^「Kobaru」管理帳 ver.1.1.1\$")
sleep 0.3
shot "$(xdotool getactivewindow)" vorla-no-database
keys Return
stop_program

# --- Phone ---------------------------------------------------------------
start "$build/viewer/Phone"
bar=$(window '^Kobaru ver')
shot "$bar" phone-bar
# 番号一覧, then pointing at 総務部, 総務課 and 庶務係 in turn.
click "$bar" 25 9
menu() { xdotool search --onlyvisible --class Phone | tail -n 1; }
point() {
  geometry "$1"
  xdotool mousemove $((X + $2)) $((Y + $3))
  sleep 0.1
  xdotool mousemove $((X + $2 + 2)) $((Y + $3 + 1))
  sleep 1
}
root_menu=$(menu)
point "$root_menu" 60 82
level1=$(menu)
point "$level1" 40 53
level2=$(menu)
point "$level2" 40 38
level3=$(menu)
cascade phone-cascade
# A member with an ordinary number: a double-click opens its memo.
geometry "$level3"
xdotool mousemove $((X + 40)) $((Y + 38))
sleep 0.3
xdotool click --repeat 2 --delay 80 1
memo=$(window '^メモ$')
shot "$memo" phone-memo
keys Escape
sleep 0.5
xdotool windowactivate --sync "$bar"
sleep 0.5
# The search: 検索(F) on the bar.
click "$bar" 142 9
find=$(window 'ﾒﾝﾊﾞｰ検索画面')
xdotool type --delay 100 '山'
keys Return
shot "$find" phone-find
keys Escape
sleep 0.3
xdotool windowactivate --sync "$bar"
click "$bar" 195 9
keys d
chooser=$(window '^ファイル選択$')
shot "$chooser" phone-database
keys Escape
stop_program
