#!/usr/bin/env bash
# Measures the score server on this machine, everything on 127.0.0.1:
#   sqlite-1      one instance on SQLite, 300,000 rows, mixed load
#   sqlite-deep   the page at rank 290,001 of 300,000, read over and over
#   hostile       page reads while 200 slow connections are held open
#   pg-1          one instance on PostgreSQL, 300,000 rows, mixed load
#   pg-deep       the page at rank 290,001 on PostgreSQL
#   pg-2          two instances on one PostgreSQL, mixed load spread over both
#   pg-2-kill     the same, one instance killed (SIGKILL) half-way; then every
#                 submission that was answered 200 is looked up in the table
#   slow-12       page reads while 600 slow connections from 12 addresses hold
#                 every connection the server allows (its default limits)
#   pg-frozen     one instance, its PostgreSQL frozen (SIGSTOP of the postmaster
#                 and its children): how soon requests get their 503, and the
#                 log lines the outage costs
#   pg-stopped    the same with PostgreSQL stopped (connections refused)
#   pg-race       four instances started at once on a new database, 20 times:
#                 the tries in which every instance came up
# Prints requests/s and p50/p99 reply times for each.
#
#   scripts/bench-score-server.sh [--build DIR] [--server EXE] [--seconds S] [--only NAME,...]
#
# --server measures another build of the server (one that takes only --port and
# --db is fine; the PostgreSQL runs need this one's --db postgresql://).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
server=""
seconds=10
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
server=${server:-$build/skellow-score-server}
load=$build/skellow-score-load
for exe in "$server" "$load"; do
  [ -x "$exe" ] || { echo "missing $exe (ninja -C build skellow-score-server skellow-score-load)" >&2; exit 1; }
done
# Servers of this build take the limits; an older one only --port and --db.
extra=()
if "$server" --help 2>&1 | grep -q -- --per-ip-limit; then
  # Every client here comes from 127.0.0.1, as behind a reverse proxy.
  extra=(--per-ip-limit 0 --threads 4)
fi
if "$server" --help 2>&1 | grep -q -- --submit-rate; then
  extra+=(--submit-rate 0)
fi

work=$(mktemp -d /tmp/score-bench.XXXXXX)
chmod 755 "$work"
pids=()
pgdir=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  if [ -n "$pgdir" ]; then "$here/server/pg-scratch.sh" stop "$pgdir" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

wanted() { [ -z "$only" ] || [[ ",$only," == *",$1,"* ]]; }

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# start_server DB LOG [ARGS...] -> sets $port and appends the pid
start_server() {
  local db=$1 log=$2
  shift 2
  local args=("${extra[@]}")
  [ $# -gt 0 ] && args=("$@")
  "$server" --port 0 --db "$db" "${args[@]}" >"$log" 2>"$log.err" &
  pids+=($!)
  for _ in $(seq 100); do
    port=$(grep -o '127.0.0.1:[0-9]*' "$log" 2>/dev/null | head -1 | cut -d: -f2 || true)
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "the server did not start: $(cat "$log.err")" >&2
  exit 1
}

stop_servers() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  pids=()
}

report() {
  local name=$1 file=$2
  echo "== $name"
  cat "$file"
}

fill_sqlite() {
  sqlite3 "$1" "BEGIN; WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300000)
    INSERT INTO scores(name, score, submitted) SELECT 'p' || i, (i * 7919) % 1000000, i FROM c; COMMIT; ANALYZE;"
}

fill_pg() {
  psql -q "$1" -c "INSERT INTO scores(name, score, submitted)
    SELECT 'p' || i, (i::bigint * 7919) % 1000000, i FROM generate_series(1, 300000) AS i" -c "VACUUM ANALYZE scores"
}

if wanted sqlite-1 || wanted sqlite-deep || wanted hostile; then
  db=$work/scores.db
  start_server "$db" "$work/sqlite.log"
  fill_sqlite "$db"
  if wanted sqlite-1; then
    "$load" --port "$port" --clients 16 --seconds "$seconds" --requests 1000000 --max-rank 300000 \
      --names sqlite >"$work/r"
    report "sqlite-1: one instance, SQLite, 300,000 rows, 16 clients, 20% submissions" "$work/r"
  fi
  if wanted sqlite-deep; then
    "$load" --port "$port" --clients 4 --seconds "$seconds" --requests 1000000 --rank 290001 --submit-percent 0 >"$work/r"
    report "sqlite-deep: the page at rank 290,001 of 300,000, 4 clients" "$work/r"
  fi
  if wanted hostile; then
    # Longer than the request deadline, so the server cuts the slow ones and they come back.
    "$load" --port "$port" --clients 8 --seconds $((seconds + 10)) --requests 1000000 --max-rank 300000 \
      --submit-percent 0 --slow 200 --drip-ms 1000 >"$work/r" || true
    report "hostile: page reads from 8 clients while 200 slow connections drip a header line a second" "$work/r"
  fi
  stop_servers
fi

if wanted slow-12; then
  # The server's own limits (512 connections, 64 from one address), as on the internet.
  own=()
  if "$server" --help 2>&1 | grep -q -- --submit-rate; then own=(--submit-rate 0); fi
  start_server "$work/slow.db" "$work/slow.log" "${own[@]}" --threads 4
  "$load" --port "$port" --clients 4 --seconds "$seconds" --requests 1000000 --submit-percent 0 --keep-alive 0 \
    --slow 600 --slow-sources 12 --drip-ms 1000 >"$work/r" || true
  report "slow-12: page reads from 4 clients, each on a new connection, while 600 slow connections from 12 addresses drip a header line a second" "$work/r"
  stop_servers
fi

if wanted pg-1 || wanted pg-deep || wanted pg-2 || wanted pg-2-kill || wanted pg-frozen || wanted pg-stopped ||
  wanted pg-race; then
  pgdir=$work/pg
  pgport=$(free_port)
  "$here/server/pg-scratch.sh" start "$pgdir" "$pgport" --owner $$ >/dev/null
  address="postgresql://postgres@127.0.0.1:$pgport/postgres"
  start_server "$address" "$work/pg1.log"
  fill_pg "$address"
  if wanted pg-1; then
    "$load" --port "$port" --clients 16 --seconds "$seconds" --requests 1000000 --max-rank 300000 \
      --names pgone >"$work/r"
    report "pg-1: one instance, PostgreSQL, 300,000 rows, 16 clients, 20% submissions" "$work/r"
  fi
  if wanted pg-deep; then
    "$load" --port "$port" --clients 4 --seconds "$seconds" --requests 1000000 --rank 290001 --submit-percent 0 >"$work/r"
    report "pg-deep: the page at rank 290,001 of 300,000 on PostgreSQL, 4 clients" "$work/r"
  fi
  if wanted pg-2 || wanted pg-2-kill; then
    first=$port
    victim=${pids[-1]}
    start_server "$address" "$work/pg2.log"
    second=$port
    if wanted pg-2; then
      "$load" --port "$first,$second" --clients 16 --seconds "$seconds" --requests 1000000 --max-rank 300000 \
        --names pgtwo >"$work/r"
      report "pg-2: two instances, one PostgreSQL, 16 clients, 20% submissions" "$work/r"
    fi
    if wanted pg-2-kill; then
      accepted=$work/accepted.txt
      "$load" --port "$first,$second" --clients 16 --seconds "$seconds" --requests 1000000 --max-rank 300000 \
        --submit-percent 50 --names pgkill --accepted "$accepted" >"$work/r" &
      loader=$!
      sleep $((seconds / 2))
      kill -KILL "$victim"
      wait "$victim" 2>/dev/null || true
      wait "$loader"
      report "pg-2-kill: two instances, 16 clients, 50% submissions; the first instance killed half-way" "$work/r"
      missing=$(psql -qtA "$address" \
        -c "CREATE TEMP TABLE accepted(name text, score int)" \
        -c "\\copy accepted FROM '$accepted' WITH (FORMAT text, DELIMITER ' ')" \
        -c "SELECT count(*) FROM accepted a LEFT JOIN scores s ON s.name = a.name WHERE s.name IS NULL OR s.score < a.score" |
        tail -1)
      echo "accepted submissions: $(wc -l <"$accepted"), of them missing from the table: $missing"
    fi
  fi
  stop_servers

  # outage NAME freeze|stop LETTERS WORDS: the database away for the whole load run; counts the server's log lines meanwhile.
  outage() {
    local name=$1 how=$2
    start_server "$address" "$work/$name.log"
    : >"$work/$name.log.err"
    if [ "$how" = freeze ]; then
      "$here/server/pg-scratch.sh" freeze "$pgdir"
    else
      "$here/server/pg-scratch.sh" stop "$pgdir"
    fi
    "$load" --port "$port" --clients 16 --seconds "$seconds" --requests 1000000 --max-rank 1000 \
      --names "$3" >"$work/r" || true
    local lines
    lines=$(wc -l <"$work/$name.log.err")
    local bytes
    bytes=$(wc -c <"$work/$name.log.err")
    if [ "$how" = freeze ]; then
      "$here/server/pg-scratch.sh" thaw "$pgdir"
    else
      "$here/server/pg-scratch.sh" start "$pgdir" "$pgport" >/dev/null
    fi
    report "$name: one instance, 16 clients, the database $4 for the whole run (refused = answered 503 or 500)" "$work/r"
    echo "log: $lines lines, $bytes bytes in $seconds s ($((lines / seconds)) lines/s)"
    head -3 "$work/$name.log.err" | cut -c1-160
    stop_servers
  }
  if wanted pg-frozen; then outage pg-frozen freeze froze "frozen (SIGSTOP)"; fi
  if wanted pg-stopped; then outage pg-stopped stop stop "stopped"; fi

  if wanted pg-race; then
    up=0
    for try in $(seq 20); do
      psql -q "$address" -c "DROP DATABASE IF EXISTS race WITH (FORCE)" -c "CREATE DATABASE race" 2>/dev/null
      race="postgresql://postgres@127.0.0.1:$pgport/race"
      racers=()
      for i in 1 2 3 4; do
        "$server" --port 0 --db "$race" "${extra[@]}" >"$work/race$i.log" 2>"$work/race$i.err" &
        racers+=($!)
      done
      ok=0
      for i in 1 2 3 4; do
        for _ in $(seq 200); do
          if grep -q listening "$work/race$i.log" 2>/dev/null || ! kill -0 "${racers[$((i - 1))]}" 2>/dev/null; then break; fi
          sleep 0.05
        done
        grep -q listening "$work/race$i.log" && ok=$((ok + 1))
      done
      [ "$ok" -eq 4 ] && up=$((up + 1))
      [ "$ok" -lt 4 ] && cat "$work"/race*.err | grep -v "schema step" | head -1
      for p in "${racers[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    done
    echo "== pg-race: four instances started at once on a new database"
    echo "tries in which all four came up: $up of 20"
  fi
fi
