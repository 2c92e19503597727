#!/usr/bin/env bash
# Tests the Debian package the way a machine it is rolled out to meets it.
# Builds the .deb from a build folder (cpack), checks it with lintian (any
# error or warning fails), then installs it with apt-get into a clean
# Debian 12 root and there runs the administrator's command, starts Vorla
# and Phone for a few seconds on the demo directory, checks every installed
# binary with ldd, and removes and purges the package again.
#
# The root is made once with debootstrap (minbase) in BUILD/package-root/
# and reused while what it was made from is unchanged; each run installs
# into a fresh copy of it, so an earlier install never hides a missing
# dependency. Downloaded packages are kept beside it, so a second run needs
# the network only for apt's lists once a day.
#
# The one mount it makes, apt's cache into the copy, and every mount
# debootstrap makes, are made in a private mount namespace of this script's
# own, with a process namespace of its own that ends every program it
# started when the script ends, however it ends: no mount outlives the
# test, and removing the build folder can never reach the machine's own
# /dev or /proc. The root's /dev holds the device nodes debootstrap made;
# nothing the test runs in the root needs /proc or /sys.
#
# Needs root, a kernel that allows private mount and process namespaces,
# the Debian mirror, and debootstrap, lintian, cpack, dpkg-deb, wget and
# iconv. Where the machine
# cannot run it (not root, no namespace, no mirror) it prints one line
# saying why and exits 0.
#   scripts/package-test.sh [BUILD]    BUILD is build/ unless given
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The release the package is built for and the root it is tested in.
Suite=bookworm
Variant=minbase
# How long each window program must keep running on the demo once it is up.
RunningSeconds=3
# How long a program may take to come up before the test gives up on it.
StartSeconds=60
# The only lines Vorla and Phone may write to stderr on the offscreen
# platform: Qt's offscreen platform says this when a window sets its size
# hints, which every one of ours does.
ExpectedStderr=(
  "This plugin does not support propagateSizeHints()"
)
# The user the window programs run as in the root, as on a desktop.
TesterId=1000

say() { echo "package test: $*"; }
skip() {
  echo "package test skipped: $*"
  exit 0
}
fail() {
  echo "package test FAILED: $*" >&2
  exit 1
}
# Prints the end of a step's log under its failure.
show_log() {
  echo "--- last lines of $1:" >&2
  tail -n "${2:-30}" "$1" >&2
  echo "---" >&2
}

# The mirror (and the security mirror) this machine's apt uses for the
# release, from its deb822 sources; Debian's own when it names none.
find_mirrors() {
  local sources=/etc/apt/sources.list.d/debian.sources
  mirror=http://deb.debian.org/debian
  security=http://deb.debian.org/debian-security
  [ -r "$sources" ] || return 0
  local found
  found=$(awk -v suite="$Suite" '
    /^[[:space:]]*$/ { if (uris != "") print kind, uris; uris = ""; kind = ""; next }
    /^URIs:/ { uris = $2 }
    /^Suites:/ {
      for (i = 2; i <= NF; i++) {
        if ($i == suite) kind = "main"
        else if ($i == suite "-security" && kind == "") kind = "security"
      }
    }
    END { if (uris != "") print kind, uris }' "$sources")
  local line
  while read -r line; do
    case "$line" in
      "main "*) mirror=${line#main } ;;
      "security "*) security=${line#security } ;;
    esac
  done <<<"$found"
}

# ---------------------------------------------------------------------------
# Inside the private mount namespace: make the base root, or test in a copy.
# ---------------------------------------------------------------------------

# Runs a command in the root as root, with a clean environment.
in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

make_base() {
  local target=$1 log=$2
  say "making a clean Debian 12 root with debootstrap (once; about a minute)"
  if ! debootstrap --variant="$Variant" "$Suite" "$target" "$mirror" >"$log" 2>&1; then
    show_log "$log"
    fail "debootstrap --variant=$Variant $Suite failed; the log is $log"
  fi
  printf '%s' "$sources_text" >"$target/etc/apt/sources.list"
  # Nothing installed into the root starts a service.
  printf '#!/bin/sh\nexit 101\n' >"$target/usr/sbin/policy-rc.d"
  chmod 755 "$target/usr/sbin/policy-rc.d"
  if ! in_root "$target" apt-get update -q >>"$log" 2>&1; then
    show_log "$log"
    fail "apt-get update in the new root failed; the log is $log"
  fi
}

refresh_lists() {
  local target=$1 log=$2
  say "refreshing apt's lists in the root (they are older than a day)"
  if ! in_root "$target" apt-get update -q >"$log" 2>&1; then
    show_log "$log"
    fail "apt-get update in the root failed; the log is $log"
  fi
}

# A path of the package's that is still in the root, where it must not be:
# a file or link, or a folder that no other package holds and the clean
# root did not have.
left_behind() {
  local run=$1 base=$2 path=$3
  [ -e "$run$path" ] || [ -L "$run$path" ] || return 1
  if [ -d "$run$path" ] && [ ! -L "$run$path" ]; then
    [ -d "$base$path" ] && return 1
    in_root "$run" dpkg-query -S "$path" >/dev/null 2>&1 && return 1
  fi
  return 0
}

# The command an installed desktop entry starts, its file field codes
# replaced by FILE and the others dropped. Our entries quote nothing.
entry_command() {
  local run=$1 entry=/usr/share/applications/$2 file=$3
  [ -f "$run$entry" ] || fail "the package installs no $entry"
  local exec word words=()
  exec=$(awk '/^\[/ { main = ($0 == "[Desktop Entry]") } main && /^Exec=/ { print substr($0, 6); exit }' \
    "$run$entry")
  [ -n "$exec" ] || fail "$entry has no Exec= line"
  for word in $exec; do
    case "$word" in
      %f | %F | %u | %U) words+=("$file") ;;
      %%) words+=(%) ;;
      %?) ;;
      *) words+=("$word") ;;
    esac
  done
  echo "${words[*]}"
}

# Whether the process has every one of the libraries (paths ending so) mapped.
has_loaded() {
  local library
  for library in $2; do
    grep -q "/$library\$" "/proc/$1/maps" 2>/dev/null || return 1
  done
}

# Starts a window program in the root as the tester, from the root folder as
# a desktop whose own folder is not the home folder does, and checks that it
# comes up, keeps running for RunningSeconds, and writes nothing to stderr
# but the expected lines. "Up" is Qt's platform plugin being loaded, and for Vorla
# Qt's SQLite driver as well: Vorla opens its directory at start, Phone only
# when a menu opens.
run_window_program() {
  local run=$1 work=$2 name=$3 needs=$4
  shift 4
  local out="$work/$name.stdout" err="$work/$name.stderr"
  chroot "$run" /usr/bin/setpriv --reuid="$TesterId" --regid="$TesterId" --clear-groups \
    /usr/bin/env -i -C / PATH=/usr/bin:/bin HOME=/home/tester USER=tester LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="/run/user/$TesterId" QT_QPA_PLATFORM=offscreen "$@" >"$out" 2>"$err" &
  local pid=$! waited=0
  until has_loaded "$pid" "$needs"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      local status=0
      wait "$pid" || status=$?
      show_log "$err"
      fail "$name exited at start with status $status"
    fi
    if [ "$waited" -ge $((StartSeconds * 10)) ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" || true
      show_log "$err"
      fail "$name did not load $needs within $StartSeconds s"
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep "$RunningSeconds"
  if ! kill -0 "$pid" 2>/dev/null; then
    local status=0
    wait "$pid" || status=$?
    show_log "$err"
    fail "$name ended within $RunningSeconds s of starting, status $status"
  fi
  kill -TERM "$pid"
  wait "$pid" || true
  local line expected unexpected=()
  while IFS= read -r line || [ -n "$line" ]; do
    for expected in "${ExpectedStderr[@]}"; do
      [ "$line" = "$expected" ] && continue 2
    done
    unexpected+=("$line")
  done <"$err"
  if [ ${#unexpected[@]} -gt 0 ]; then
    printf '  %s\n' "${unexpected[@]}" >&2
    fail "$name wrote to stderr what the test does not expect (above)"
  fi
  say "$name ran for $RunningSeconds s on the demo"
}

# Runs one of kobaru's commands in the root as root, without a session (as
# from cron): it must succeed and write nothing to stderr.
run_kobaru() {
  local run=$1 work=$2 label=$3
  shift 3
  local err="$work/kobaru.stderr"
  if ! in_root "$run" env -C /root "$@" >"$work/kobaru.stdout" 2>"$err"; then
    show_log "$work/kobaru.stdout" 10
    show_log "$err" 10
    fail "$label failed in the root"
  fi
  if [ -s "$err" ]; then
    show_log "$err" 10
    fail "$label wrote to stderr in the root"
  fi
}

test_in_copy() {
  local base=$1 run=$2 cache=$3 deb=$4 work=$5
  local name version
  name=$(basename "$deb")
  version=$(dpkg-deb -f "$deb" Version)
  mkdir -p "$cache/partial"
  mount --bind "$cache" "$run/var/cache/apt/archives"
  # The root uses this machine's name servers to reach the mirror.
  if [ -e /etc/resolv.conf ]; then cp -L /etc/resolv.conf "$run/etc/resolv.conf"; fi
  # The copy is thrown away after the test: dpkg need not sync each file.
  echo force-unsafe-io >"$run/etc/dpkg/dpkg.cfg.d/unsafe-io"
  cp "$deb" "$run/tmp/$name"
  chmod 644 "$run/tmp/$name"

  say "installing $name with apt-get (Depends only, no Recommends)"
  if ! in_root "$run" apt-get install -y -q --no-install-recommends "/tmp/$name" >"$work/install.log" 2>&1; then
    show_log "$work/install.log"
    fail "apt-get install ./$name in the clean root failed"
  fi
  in_root "$run" dpkg-query -L kobaru >"$work/files"
  # shellcheck disable=SC2016 # dpkg-query's field, not the shell's
  in_root "$run" dpkg-query -W -f='${Conffiles}\n' kobaru | awk 'NF { print $1 }' >"$work/conffiles"

  say "checking every installed binary with ldd"
  local path missing=()
  while IFS= read -r path; do
    if [ ! -f "$run$path" ] || [ -L "$run$path" ]; then continue; fi
    [ "$(od -An -tx1 -N4 "$run$path" | tr -d ' ')" = 7f454c46 ] || continue
    if ! in_root "$run" ldd "$path" >"$work/ldd.out" 2>&1; then
      show_log "$work/ldd.out" 10
      fail "ldd $path failed in the root"
    fi
    if grep -q 'not found' "$work/ldd.out"; then
      missing+=("$path:" "$(grep 'not found' "$work/ldd.out")")
    fi
  done <"$work/files"
  if [ ${#missing[@]} -gt 0 ]; then
    printf '  %s\n' "${missing[@]}" >&2
    fail "installed binaries need libraries the package does not bring (above)"
  fi

  # What the package recommends must exist in the release too; apt would
  # leave out a misspelt one without a word.
  local recommends
  recommends=$(dpkg-deb -f "$deb" Recommends | tr ',|' '\n' | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d')
  if [ -n "$recommends" ]; then
    say "checking that apt can install what the package recommends: ${recommends//$'\n'/ }"
    # shellcheck disable=SC2086 # one package name a word
    if ! in_root "$run" apt-get install -s -q --no-install-recommends $recommends >"$work/recommends.log" 2>&1; then
      show_log "$work/recommends.log" 10
      fail "apt-get cannot install what the package recommends"
    fi
  fi

  say "running kobaru --version, demo, check and print --pdf"
  run_kobaru "$run" "$work" "kobaru --version" kobaru --version
  [ "$(cat "$work/kobaru.stdout")" = "kobaru $version" ] ||
    fail "kobaru --version printed '$(cat "$work/kobaru.stdout")', not 'kobaru $version'"
  run_kobaru "$run" "$work" "kobaru demo demo.mdb" kobaru demo demo.mdb
  run_kobaru "$run" "$work" "kobaru check demo.mdb" kobaru check demo.mdb
  [ "$(cat "$work/kobaru.stdout")" = ok ] ||
    fail "kobaru check demo.mdb printed '$(cat "$work/kobaru.stdout")', not 'ok'"
  run_kobaru "$run" "$work" "kobaru print demo.mdb --pdf demo.pdf" kobaru print demo.mdb --pdf demo.pdf
  [ "$(head -c 5 "$run/root/demo.pdf" 2>/dev/null)" = "%PDF-" ] ||
    fail "kobaru print demo.mdb --pdf demo.pdf wrote no PDF file"

  # A desktop user with the demo in the home folder and a "Phone.ini" (code
  # page 932, CR LF) naming it, as scripts/demo.sh writes it.
  in_root "$run" useradd --uid "$TesterId" --user-group --create-home tester
  mkdir -p "$run/run/user/$TesterId"
  chmod 700 "$run/run/user/$TesterId"
  cp "$run/root/demo.mdb" "$run/home/tester/demo.mdb"
  printf 'DatabaseFile=%s\r\n' /home/tester/demo.mdb | iconv -f UTF-8 -t CP932 >"$run/home/tester/Phone.ini"
  chown -R "$TesterId:$TesterId" "$run/run/user/$TesterId" "$run/home/tester"

  local vorla phone
  vorla=$(entry_command "$run" kobaru-vorla.desktop /home/tester/demo.mdb)
  phone=$(entry_command "$run" kobaru-phone.desktop /home/tester/demo.mdb)
  say "starting Vorla ($vorla) and Phone ($phone) as their desktop entries do, offscreen"
  # shellcheck disable=SC2086 # the entries' commands are split into words
  run_window_program "$run" "$work" Vorla "platforms/libqoffscreen.so sqldrivers/libqsqlite.so" $vorla
  # shellcheck disable=SC2086
  run_window_program "$run" "$work" Phone "platforms/libqoffscreen.so" $phone

  say "removing and purging the package"
  local left=()
  if ! in_root "$run" dpkg -r kobaru >"$work/remove.log" 2>&1; then
    show_log "$work/remove.log"
    fail "dpkg -r kobaru failed"
  fi
  while IFS= read -r path; do
    grep -qxF -- "$path" "$work/conffiles" && continue
    left_behind "$run" "$base" "$path" && left+=("$path")
  done <"$work/files"
  if [ ${#left[@]} -gt 0 ]; then
    printf '  %s\n' "${left[@]}" >&2
    fail "dpkg -r kobaru left files of the package behind (above)"
  fi
  if ! in_root "$run" dpkg -P kobaru >>"$work/remove.log" 2>&1; then
    show_log "$work/remove.log"
    fail "dpkg -P kobaru failed"
  fi
  while IFS= read -r path; do
    left_behind "$run" "$base" "$path" && left+=("$path")
  done <"$work/files"
  if [ ${#left[@]} -gt 0 ]; then
    printf '  %s\n' "${left[@]}" >&2
    fail "dpkg -P kobaru left files of the package behind (above)"
  fi
}

if [ "${1:-}" = --in-namespace ]; then
  shift
  action=$1 sources_text=$2
  shift 2
  find_mirrors
  case "$action" in
    make-base) make_base "$@" ;;
    refresh-lists) refresh_lists "$@" ;;
    test) test_in_copy "$@" ;;
  esac
  exit 0
fi

# ---------------------------------------------------------------------------
# Outside: check the machine, build and lint the package, keep the roots.
# ---------------------------------------------------------------------------

build=$(cd "${1:-$here/../build}" 2>/dev/null && pwd) || fail "no build folder ${1:-$here/../build}"
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build folder (no CPackConfig.cmake)"

[ "$(id -u)" -eq 0 ] || skip "it needs root for debootstrap and chroot (CI runs it as root)"
# Runs a step of this script in namespaces of its own (above). Ending this
# script by a signal ends the step, and so everything the step started.
in_namespace() {
  unshare --mount --propagation private --pid --fork --kill-child --mount-proc "$0" --in-namespace "$@" &
  namespace_pid=$!
  wait "$namespace_pid"
}
trap '[ -z "${namespace_pid:-}" ] || kill -KILL "$namespace_pid" 2>/dev/null; exit 130' INT TERM HUP
unshare --mount --propagation private --pid --fork --kill-child --mount-proc chroot / true 2>/dev/null ||
  skip "this machine allows no private mount and process namespaces or no chroot (unshare)"
for tool in cpack lintian debootstrap dpkg-deb chroot wget iconv; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs what the package test needs)"
done
find_mirrors
wget -q --spider --timeout=15 --tries=1 "$mirror/dists/$Suite/Release" ||
  skip "the Debian mirror $mirror is not reachable"

started=$(date +%s)
roots="$build/package-root"
mkdir -p "$roots"
exec 9>"$roots/lock"
flock -n 9 || fail "another package test is running in $build"

say "building the package (cpack -G DEB)"
if ! (cd "$build" && cpack -G DEB) >"$roots/cpack.log" 2>&1; then
  show_log "$roots/cpack.log"
  fail "building the package with cpack -G DEB failed"
fi
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$roots/cpack.log" | tail -n 1)
[ -f "$deb" ] || fail "cpack -G DEB named no .deb it wrote (see $roots/cpack.log)"

# lintian's errors and warnings fail the test, after the install test has
# run too, so one run shows both.
lint_failed=
say "checking $(basename "$deb") with lintian"
if ! lintian --fail-on none "$deb" >"$roots/lintian.log" 2>&1; then
  show_log "$roots/lintian.log"
  fail "lintian could not check the package"
fi
if grep -E '^[EW]: ' "$roots/lintian.log" >&2; then
  lint_failed=yes
  echo "package test: lintian found the errors and warnings above" >&2
fi

# The base root is named by a hash of what it is made from, so a change of
# release, variant, mirror or of the recipe below makes a new one.
Recipe=1
sources_text="deb $mirror $Suite main
deb $mirror $Suite-updates main
deb $security $Suite-security main
"
stamp=$(printf '%s\n' "$Recipe" "debootstrap --variant=$Variant $Suite ROOT $mirror" "$sources_text" |
  sha256sum | cut -c 1-16)
base="$roots/base-$stamp"
if [ ! -d "$base" ]; then
  # Earlier roots and any half-made one of a killed run go first.
  rm -rf "$roots"/base-* "$roots/run"
  in_namespace make-base "$sources_text" "$base.part" "$roots/debootstrap.log"
  mv "$base.part" "$base"
  touch "$roots/lists-updated"
else
  rm -rf "$roots"/base-*.part
  # apt's lists age: a day after they were fetched the mirror may no longer
  # hold the versions they name.
  if [ -z "$(find "$roots/lists-updated" -mmin -1440 2>/dev/null)" ]; then
    in_namespace refresh-lists "$sources_text" "$base" "$roots/update.log"
    touch "$roots/lists-updated"
  fi
fi

run="$roots/run"
work="$roots/logs"
rm -rf "$run" "$work"
mkdir -p "$work" "$roots/apt-archives"
cp -a --reflink=auto "$base" "$run"
# The copy is removed outside the namespace, where nothing is mounted in it.
status=0
in_namespace test "$sources_text" "$base" "$run" "$roots/apt-archives" "$deb" "$work" || status=$?
if [ "$status" -ne 0 ]; then
  echo "package test: the root is kept in $run and the logs in $work" >&2
  exit "$status"
fi
rm -rf "$run"
[ -z "$lint_failed" ] || fail "lintian reported errors or warnings on $(basename "$deb")"
say "passed in $(($(date +%s) - started)) s"
