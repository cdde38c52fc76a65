#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster on
# loopback, runs every test (database tests on SQLite and on PostgreSQL) and
# stops the cluster again, whatever the tests did. Arguments go to ctest
# (./test.sh -R payroll runs the test suites whose names contain "payroll").
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$ROOT/tools/common.sh"

install_packages
BUILD="$ROOT/build"
build_tree "$BUILD"

PGBIN="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
PGROOT="$(mktemp -d /tmp/attend-pg.XXXXXX)"
chmod 755 "$PGROOT"
PGDATA="$PGROOT/data"
PGSOCK="$PGROOT/sock"
mkdir -p "$PGDATA" "$PGSOCK"
PGPORT="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')"

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}
if [ "$(id -u)" -eq 0 ]; then
  chown -R postgres:postgres "$PGROOT"
fi

stop_cluster() {
  as_pg "$PGBIN/pg_ctl" -D "$PGDATA" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PGROOT"
}
trap stop_cluster EXIT

as_pg "$PGBIN/initdb" -D "$PGDATA" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
as_pg "$PGBIN/pg_ctl" -D "$PGDATA" -l "$PGROOT/server.log" -w \
  -o "-c listen_addresses=127.0.0.1 -p $PGPORT -k $PGSOCK -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
  start >/dev/null
echo "PostgreSQL test cluster on 127.0.0.1:$PGPORT"

export ATTEND_TEST_PGHOST=127.0.0.1
export ATTEND_TEST_PGPORT="$PGPORT"
export ATTEND_TEST_PGUSER=postgres
export QT_QPA_PLATFORM=offscreen

cd "$BUILD"
status=0
ctest --output-on-failure -j "${ATTEND_TEST_JOBS:-$(nproc)}" --timeout 300 "$@" || status=$?
exit $status
