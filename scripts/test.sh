#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite headless,
# twice: the Release build in build/, then a Debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, where any
# sanitizer report fails its test. Tests run on Qt's offscreen platform,
# but for the journeys in real windows (label realdisplay): each of those
# starts its own X server (Xvfb with openbox) and drives the real programs
# through it; they run in the Release build.
# Both builds treat compiler warnings as errors.
# A PostgreSQL server of the suite's own (scripts/pg-test-server.sh) runs for
# the whole script, so the store, the tools and the two programs are tested
# on a server as well as on a file; it is stopped at the end, also when a
# test fails. An OpenLDAP server of its own (scripts/ldap-test-server.sh)
# runs beside it for the LDAP sync's tests, stopped the same way.
# After the Release suite, scripts/package-test.sh builds the Debian
# package, checks it with lintian and tests it installed into a clean
# Debian 12 root; where the machine cannot (not root, no mirror) it says so
# in one line and the suite goes on.
#   scripts/test.sh            both builds
#   scripts/test.sh release    the Release build only
#   scripts/test.sh asan       the sanitizer build only
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
which=${1:-all}
jobs=${KOBARU_JOBS:-$(nproc)}
"$root/scripts/setup.sh"

pg_folder=$(mktemp -d "${TMPDIR:-/tmp}/kobaru-pg.XXXXXX")
ldap_folder=$(mktemp -d "${TMPDIR:-/tmp}/kobaru-ldap.XXXXXX")
trap '"$root/scripts/pg-test-server.sh" stop "$pg_folder"; "$root/scripts/ldap-test-server.sh" stop "$ldap_folder"' EXIT
KOBARU_TEST_PG=$("$root/scripts/pg-test-server.sh" start "$pg_folder")
export KOBARU_TEST_PG
KOBARU_TEST_LDAP=$("$root/scripts/ldap-test-server.sh" start "$ldap_folder")
export KOBARU_TEST_LDAP

run_suite() {
  cd "$1"
  shift
  export QT_QPA_PLATFORM=offscreen
  ctest --output-on-failure -j"$jobs" "$@"
}

if [ "$which" = all ] || [ "$which" = release ]; then
  "$root/scripts/build.sh" -DKOBARU_WERROR=ON
  (run_suite "$root/build")
  "$root/scripts/package-test.sh" "$root/build"
fi

if [ "$which" = all ] || [ "$which" = asan ]; then
  cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOBARU_SANITIZE=ON \
    -DKOBARU_WERROR=ON
  cmake --build "$root/build-asan" -j"$jobs"
  # A report ends the test program with a failure. Leaks are looked for
  # everywhere; the suppressions name only system libraries' own
  # allocations that live until exit.
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
  (run_suite "$root/build-asan" -LE realdisplay)
fi
