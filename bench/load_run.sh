#!/usr/bin/env bash
# Runs the load tool against a fresh server for each client count: a temp
# copy of the bundled world with MaxPlayers raised and quotas off, so every
# run starts from an empty players directory. Prints one table row a run and
# the server's resident memory before the clients came and while they play.
#
#   bench/load_run.sh [build dir] [seconds] [client counts...]
#   bench/load_run.sh build 10 1 100 1000
#   LOAD_ARGS=--quick-ack=1 bench/load_run.sh build 10 1000
#   LOAD_WS=1 bench/load_run.sh build 10 100    # players over WebSocket
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
build=${1:-build}
seconds=${2:-10}
shift $(( $# >= 2 ? 2 : $# ))
counts=("${@:-1 100 1000}")
port=${LOAD_PORT:-4711}
web_port=$(( port + 1 ))
ws_args=()
[ "${LOAD_WS:-0}" = 1 ] && ws_args=(--websocket=1)

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

cmake --build "$build" --target tarnway load_tool >/dev/null
ulimit -n "$(ulimit -Hn)"

for n in ${counts[@]}; do
  dir=$(mktemp -d "${TMPDIR:-/tmp}/tarnway-load-XXXXXX")
  cp -r data/zones "$dir/"
  mkdir "$dir/players"
  cat >"$dir/config.wrj" <<EOF
Server.Port: $port
Server.MaxPlayers: $(( n + 64 ))
Quota.Window: 0s
Stats.Rate: 0s
Web.Port: $web_port
EOF
  TARNWAY_DIR="$dir" "$build/tarnway" 2>"$dir/server.log" &
  server=$!
  wait_for "$dir/server.log" "Accepting connections" 100 || true
  target=$port
  [ "${LOAD_WS:-0}" = 1 ] && target=$web_port
  before=$(rss_kb "$server")
  "$build/load_tool" --port="$target" --clients="$n" --duration="$seconds" \
    "${ws_args[@]}" ${LOAD_ARGS:-} 2>"$dir/load.log" &
  tool=$!
  wait_for "$dir/load.log" "measuring" 1200 || true
  during=$(rss_kb "$server")
  wait "$tool" || true
  cat "$dir/load.log" >&2
  echo "server RSS: $(( before / 1024 )) MB before, $(( during / 1024 )) MB" \
    "with $n clients in, $(( (during - before) / n )) KB a client"
  kill "$server"
  wait "$server" 2>/dev/null || true
  if grep -q "PANICKED" "$dir/server.log"; then
    echo "server log of the $n-client run has failures: $dir/server.log"
  else
    rm -rf "$dir"
  fi
done
