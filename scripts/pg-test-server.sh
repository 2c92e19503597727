#!/usr/bin/env bash
# A throwaway PostgreSQL server for the test suite and the bench: a cluster
# in a folder of its own, reached only through a Unix socket in that folder
# (no TCP), its superuser "kobaru" admitted without a password.
#   scripts/pg-test-server.sh start FOLDER   makes and starts it; prints its location
#   scripts/pg-test-server.sh stop FOLDER    stops it and removes the folder
# The server refuses to run as root, so under root it runs as the "postgres"
# account that Debian's package creates. Durability is switched off: the
# data lives only as long as the run that started it.
set -euo pipefail

usage() { echo "usage: scripts/pg-test-server.sh start|stop FOLDER" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
folder=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] || { echo "PostgreSQL is not installed (scripts/setup.sh installs it)" >&2; exit 1; }

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$action" in
  start)
    mkdir -p "$folder"
    folder=$(cd "$folder" && pwd)
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres: "$folder"
    fi
    chmod 755 "$folder"
    as_server "$bindir/initdb" -D "$folder/data" -E UTF8 --locale=C.UTF-8 -U kobaru --auth=trust \
      --no-sync >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
    cat >>"$folder/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$folder'
max_connections = 300
shared_buffers = 64MB
fsync = off
synchronous_commit = off
full_page_writes = off
CONF
    as_server "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 start >/dev/null \
      || { cat "$folder/server.log" >&2; exit 1; }
    echo "postgresql://kobaru@/postgres?host=$folder"
    ;;
  stop)
    if [ -d "$folder/data" ]; then
      as_server "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    ;;
  *) usage ;;
esac
