#!/usr/bin/env bash
# Runs the load tool against a fresh server for each client count: a temp
# copy of the bundled world with MaxPlayers raised and quotas off, so every
# run starts from an empty players directory. Prints one table row a run.
#
#   bench/load_run.sh [build dir] [seconds] [client counts...]
#   bench/load_run.sh build 10 1 100 1000
#   LOAD_ARGS=--quick-ack=1 bench/load_run.sh build 10 1000
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-10}
shift $(( $# >= 2 ? 2 : $# ))
counts=("${@:-1 100 1000}")
port=${LOAD_PORT:-4711}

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
EOF
  TARNWAY_DIR="$dir" "$build/tarnway" 2>"$dir/server.log" &
  server=$!
  for _ in $(seq 100); do
    grep -q "Accepting connections" "$dir/server.log" && break
    sleep 0.1
  done
  "$build/load_tool" --port="$port" --clients="$n" --duration="$seconds" \
    ${LOAD_ARGS:-} || true
  kill "$server"
  wait "$server" 2>/dev/null || true
  if grep -q "PANICKED" "$dir/server.log"; then
    echo "server log of the $n-client run has failures: $dir/server.log"
  else
    rm -rf "$dir"
  fi
done
