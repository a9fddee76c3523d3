#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for one test run.
#   postgres_cluster.sh start DIR [durable]
#                                   initdb into DIR/data, start on a free port, write
#                                   DIR/server (the location the tests connect to),
#                                   DIR/admin (the cluster's superuser) and DIR/lab
#                                   (the database orvek_lab that the lab's role owns,
#                                   made as a lab's administrator makes it); the tests'
#                                   server never syncs to disk, a durable one (for the
#                                   benchmarks) commits as a lab's server does
#   postgres_cluster.sh halt DIR    stop the server and keep its data (a server that
#                                   went away)
#   postgres_cluster.sh resume DIR  start it again on the same port
#   postgres_cluster.sh tls DIR     give the server a certificate of its own making
#                                   (DIR/data/server.crt, which also signs it), turn TLS
#                                   on and refuse the lab's role any connection without
#                                   it
#   postgres_cluster.sh stop DIR    stop the server and remove DIR
# The program runs as a lab runs it: under the role "orvek", which may log in and is
# neither a superuser nor may it make databases or roles; the superuser
# "orvek_admin" only prepares what a lab's administrator would. The role "orvek_other"
# stands for another program that shares a database with this one.
# The server runs as an unprivileged user when the tests run as root (PostgreSQL
# refuses root): the "postgres" user that Debian's package creates. Every failure
# ends with the reason and a non-zero status, so the tests that need the cluster fail
# instead of being skipped.
set -euo pipefail
action="${1:?start or stop}"
dir="${2:?folder}"
durability=(-c fsync=off -c synchronous_commit=off -c full_page_writes=off)
[ "${3:-}" = durable ] && durability=()
bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)"
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "postgres_cluster: no PostgreSQL server programs (install the package postgresql: scripts/install-deps)" >&2
  exit 1
fi
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id postgres >/dev/null 2>&1; then
    echo "postgres_cluster: running as root and there is no user postgres to run the server as" >&2
    exit 1
  fi
  as_server=(runuser -u postgres --)
fi

case "$action" in
  start)
    if [ -f "$dir/data/postmaster.pid" ]; then
      "${as_server[@]}" "$bindir/pg_ctl" -D "$dir/data" stop -m immediate >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    # ICU collations (sk-x-icu, cs-x-icu) come with every database; C.UTF-8 gives
    # Unicode case folding to the server's own functions.
    if ! "${as_server[@]}" "$bindir/initdb" -D "$dir/data" -U orvek_admin --auth=trust --encoding=UTF8 \
        --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
      echo "postgres_cluster: initdb failed:" >&2
      cat "$dir/initdb.log" >&2
      exit 1
    fi
    # The members of the role orvek_password sign in with a password (the tests of a
    # refused or missing password); every other role is trusted. The file keeps its
    # owner: it is rewritten in place.
    hba="$dir/data/pg_hba.conf"
    { echo "host all +orvek_password 127.0.0.1/32 scram-sha-256"; cat "$hba"; } >"$dir/hba.new"
    cat "$dir/hba.new" >"$hba" && rm -f "$dir/hba.new"
    # A free port: a random one that nothing answers on; tried again when the server
    # still finds it taken.
    started=""
    for attempt in 1 2 3 4 5; do
      port=$((20000 + RANDOM % 40000))
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then continue; fi
      if "${as_server[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
          -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=300 ${durability[*]}" \
          >/dev/null 2>&1; then
        started=yes
        break
      fi
    done
    if [ -z "$started" ]; then
      echo "postgres_cluster: the server did not start:" >&2
      cat "$dir/server.log" >&2 || true
      exit 1
    fi
    if ! "$bindir/psql" -h 127.0.0.1 -p "$port" -U orvek_admin -d postgres -qAt -v ON_ERROR_STOP=1 \
        -c "CREATE ROLE orvek LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE" \
        -c "CREATE ROLE orvek_other LOGIN NOSUPERUSER" \
        -c "CREATE ROLE orvek_password NOLOGIN" \
        -c "CREATE DATABASE orvek_lab OWNER orvek" >"$dir/psql.log" 2>&1; then
      echo "postgres_cluster: the roles and the lab's database could not be made:" >&2
      cat "$dir/psql.log" >&2
      exit 1
    fi
    echo "$port" >"$dir/port"
    echo "postgresql://127.0.0.1:$port/postgres?user=orvek" >"$dir/server"
    echo "postgresql://127.0.0.1:$port/postgres?user=orvek_admin" >"$dir/admin"
    echo "postgresql://127.0.0.1:$port/orvek_lab?user=orvek" >"$dir/lab"
    chmod 0644 "$dir/server" "$dir/admin" "$dir/lab" "$dir/port"
    echo "postgres_cluster: server on 127.0.0.1:$port ($("$bindir/postgres" --version))"
    ;;
  halt)
    "${as_server[@]}" "$bindir/pg_ctl" -D "$dir/data" stop -m fast -w >/dev/null 2>&1 \
      || "${as_server[@]}" "$bindir/pg_ctl" -D "$dir/data" stop -m immediate >/dev/null
    ;;
  resume)
    port="$(cat "$dir/port")"
    if ! "${as_server[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=300 ${durability[*]}" >/dev/null 2>&1; then
      echo "postgres_cluster: the server did not start again:" >&2
      tail -20 "$dir/server.log" >&2 || true
      exit 1
    fi
    ;;
  tls)
    port="$(cat "$dir/port")"
    if ! openssl req -new -x509 -days 2 -nodes -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
        -keyout "$dir/data/server.key" -out "$dir/data/server.crt" >"$dir/openssl.log" 2>&1; then
      echo "postgres_cluster: no certificate could be made:" >&2
      cat "$dir/openssl.log" >&2
      exit 1
    fi
    chmod 0600 "$dir/data/server.key"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir/data/server.key" "$dir/data/server.crt"
    hba="$dir/data/pg_hba.conf"
    { echo "hostnossl all orvek 127.0.0.1/32 reject"; cat "$hba"; } >"$dir/hba.new"
    cat "$dir/hba.new" >"$hba" && rm -f "$dir/hba.new"
    if ! "$bindir/psql" -h 127.0.0.1 -p "$port" -U orvek_admin -d postgres -qAt -v ON_ERROR_STOP=1 \
        -c "ALTER SYSTEM SET ssl = on" -c "SELECT pg_reload_conf()" >"$dir/psql.log" 2>&1; then
      echo "postgres_cluster: TLS could not be turned on:" >&2
      cat "$dir/psql.log" >&2
      exit 1
    fi
    ;;
  stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
      "${as_server[@]}" "$bindir/pg_ctl" -D "$dir/data" stop -m fast -w >/dev/null 2>&1 \
        || "${as_server[@]}" "$bindir/pg_ctl" -D "$dir/data" stop -m immediate >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *) echo "usage: postgres_cluster.sh start|halt|resume|tls|stop DIR" >&2; exit 2 ;;
esac
