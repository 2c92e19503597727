#!/usr/bin/env bash
# A throwaway OpenLDAP server for the test suite and the bench: slapd with a
# cn=config of its own in a folder of its own (tests/ldap/slapd-config.ldif,
# loaded with slapadd -n0), one mdb database for dc=kobaru,dc=test, reached
# only through an ldapi:// socket in that folder (no TCP). Whoever starts it
# is the database's rootdn through SASL EXTERNAL on the socket.
#   scripts/ldap-test-server.sh start FOLDER   makes and starts it; prints its URI
#   scripts/ldap-test-server.sh stop FOLDER    stops it and removes the folder
# Under root, slapd runs as the "openldap" account that Debian's package
# creates (slapd -u/-g). The system's own slapd is never used or changed.
# KOBARU_TEST_LDAP_SCHEMAS names the schemas it loads ("core cosine
# inetorgperson" unless set), so a test can start a server that lacks one.
set -euo pipefail

usage() { echo "usage: scripts/ldap-test-server.sh start|stop FOLDER" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
folder=$2
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
slapd=/usr/sbin/slapd
slapadd=/usr/sbin/slapadd
[ -x "$slapd" ] && [ -x "$slapadd" ] || { echo "slapd is not installed (scripts/setup.sh installs it)" >&2; exit 1; }

server_user=()
as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u openldap -- "$@"
  else
    "$@"
  fi
}

# The socket's path, as an ldapi:// URI spells it.
uri_of() {
  local path=$1/ldapi
  echo "ldapi://${path//\//%2F}"
}

case "$action" in
  start)
    mkdir -p "$folder"
    folder=$(cd "$folder" && pwd)
    mkdir -p "$folder/slapd.d" "$folder/data"
    includes=""
    for schema in ${KOBARU_TEST_LDAP_SCHEMAS:-core cosine inetorgperson}; do
      includes+="include: file:///etc/ldap/schema/$schema.ldif\n\n"
    done
    sed -e "s|@FOLDER@|$folder|g" -e "s|@UID@|$(id -u)|g" -e "s|@GID@|$(id -g)|g" \
      -e "s|@MODULES@|/usr/lib/ldap|g" -e "s|^@SCHEMAS@\$|$includes|" \
      "$root/tests/ldap/slapd-config.ldif" >"$folder/config.ldif"
    "$slapadd" -n0 -F "$folder/slapd.d" -l "$folder/config.ldif" >"$folder/slapadd.log" 2>&1 \
      || { cat "$folder/slapadd.log" >&2; exit 1; }
    "$slapadd" -n1 -F "$folder/slapd.d" -l "$root/tests/ldap/base.ldif" >>"$folder/slapadd.log" 2>&1 \
      || { cat "$folder/slapadd.log" >&2; exit 1; }
    if [ "$(id -u)" -eq 0 ]; then
      chown -R openldap:openldap "$folder"
      server_user=(-u openldap -g openldap)
    fi
    chmod 755 "$folder"
    uri=$(uri_of "$folder")
    "$slapd" "${server_user[@]}" -F "$folder/slapd.d" -h "$uri" >"$folder/slapd.log" 2>&1 \
      || { cat "$folder/slapd.log" >&2; exit 1; }
    # slapd forks once its socket listens; the pid file follows.
    for _ in $(seq 1 200); do
      [ -S "$folder/ldapi" ] && [ -s "$folder/slapd.pid" ] && break
      sleep 0.05
    done
    [ -S "$folder/ldapi" ] || { echo "slapd did not start" >&2; cat "$folder/slapd.log" >&2; exit 1; }
    echo "$uri"
    ;;
  stop)
    if [ -s "$folder/slapd.pid" ]; then
      pid=$(cat "$folder/slapd.pid")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$folder"
    ;;
  *) usage ;;
esac
