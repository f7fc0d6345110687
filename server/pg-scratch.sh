#!/usr/bin/env bash
# A throwaway PostgreSQL in a folder of its own, for the score server's tests
# and benchmark: made with Debian's initdb and pg_ctl, run as the unprivileged
# "postgres" user when called as root, reachable only through a socket in the
# folder and, when a port is given, on 127.0.0.1.
#
#   pg-scratch.sh start DIR [PORT] [--fast] [--owner PID]
#                                             prints the database's postgresql:// address
#   pg-scratch.sh stop DIR
#   pg-scratch.sh restart DIR                 (drops every open connection)
#   pg-scratch.sh freeze DIR | thaw DIR       (SIGSTOP / SIGCONT of the postmaster and its
#                                             children: a database that stops answering)
#
# --fast skips flushing to disk: for tests, whose data may be lost with the machine.
# --owner PID stops the database (and removes DIR) once that process is gone,
# so a test that crashes leaves nothing running.
# Exits 3, with the reason on stderr, when PostgreSQL is not installed here.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start DIR [PORT] [--fast] | stop DIR | restart DIR" >&2
  exit 2
fi

bindir=""
for candidate in /usr/lib/postgresql/*/bin; do
  if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then
    bindir=$candidate  # the glob sorts, so the newest version wins
  fi
done
if [ -z "$bindir" ]; then
  echo "PostgreSQL is not installed (no initdb and pg_ctl under /usr/lib/postgresql; apt-get install postgresql)" >&2
  exit 3
fi

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # PostgreSQL refuses to run as root.
  if ! id postgres >/dev/null 2>&1; then
    echo "running as root and there is no \"postgres\" user to run PostgreSQL as" >&2
    exit 3
  fi
  as_user=(runuser -u postgres --)
  # Its programs would start in the caller's folder, which postgres may not
  # enter (a checkout in /root), and say so on stderr: they start from / instead.
  dir=$(realpath -m -- "$dir")
  cd /
fi

pgctl() {
  "${as_user[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" "$@"
}

case "$cmd" in
  start)
    port=""
    fast=0
    owner=""
    args=("${@:3}")
    for ((i = 0; i < ${#args[@]}; ++i)); do
      case "${args[$i]}" in
        --fast) fast=1 ;;
        --owner) owner=${args[$((i + 1))]}; i=$((i + 1)) ;;
        *) port=${args[$i]} ;;
      esac
    done
    mkdir -p "$dir"
    chmod 700 "$dir"
    if [ ${#as_user[@]} -gt 0 ]; then
      chown postgres: "$dir"
    fi
    if [ ! -d "$dir/data" ]; then
      "${as_user[@]}" "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; exit 1; }
    fi
    options="-c unix_socket_directories=$dir -c max_connections=200"
    if [ -n "$port" ]; then
      options="$options -c listen_addresses=127.0.0.1 -p $port"
    else
      options="$options -c listen_addresses="
      port=5432
    fi
    if [ "$fast" -eq 1 ]; then
      options="$options -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    fi
    echo "$options" >"$dir/options"
    echo "$port" >"$dir/port"
    pgctl -w -t 60 -o "$options" start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    if [ -n "$owner" ] && [ ! -f "$dir/watched" ]; then
      touch "$dir/watched"
      # Detached, with nothing of ours held open, so the caller's pipe closes now.
      (
        while kill -0 "$owner" 2>/dev/null; do sleep 1; done
        "$0" stop "$dir" >/dev/null 2>&1 || true
        rm -rf "$dir"
      ) </dev/null >/dev/null 2>&1 &
    fi
    echo "postgresql://postgres@/postgres?host=$dir&port=$port"
    ;;
  stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
      # A test may have frozen it (SIGSTOP) to play a database that stops answering.
      pid=$(head -1 "$dir/data/postmaster.pid")
      kill -CONT "$pid" $(pgrep -P "$pid" || true) 2>/dev/null || true
      pgctl -w -t 30 -m fast stop >/dev/null || pgctl -m immediate stop >/dev/null || true
    fi
    ;;
  restart)
    pgctl -w -t 60 -m fast -o "$(cat "$dir/options")" restart >/dev/null
    ;;
  freeze | thaw)
    signal=STOP
    [ "$cmd" = thaw ] && signal=CONT
    pid=$(head -1 "$dir/data/postmaster.pid")
    # The children first when freezing, the postmaster first when thawing, so
    # none of them sees the others half-stopped.
    if [ "$signal" = STOP ]; then
      kill -STOP $(pgrep -P "$pid" || true) "$pid"
    else
      kill -CONT "$pid" $(pgrep -P "$pid" || true)
    fi
    ;;
  *)
    echo "unknown command $cmd" >&2
    exit 2
    ;;
esac
