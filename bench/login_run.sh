#!/usr/bin/env bash
# What a crowd of logins costs the players already in the game: 100 players
# play (LOOK, INVENTORY, WHO: the load tool's read mix) on a fresh server,
# once alone and once while 100 other clients log in over and over, all at
# once (bench/login_storm.py), each login hashing its password with the
# bundled Argon2id cost. Prints the players' LOOK latency of both runs, the
# logins made, and the time of one more player's SAVE (bench/save_probe.py),
# whose write shares the blocking pool with the logins' hashing.
#
#   bench/login_run.sh [build dir] [seconds] [players] [logins]
#   bench/login_run.sh build 10 100 100
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
build=${1:-build}
seconds=${2:-10}
players=${3:-100}
logins=${4:-100}
port=${LOAD_PORT:-4731}

cmake --build "$build" --target tarnway load_tool >/dev/null
ulimit -n "$(ulimit -Hn)"

run() {  # $1: "alone" or "logins"
  local dir server tool
  dir=$(mktemp -d "${TMPDIR:-/tmp}/tarnway-login-XXXXXX")
  cp -r data/zones "$dir/"
  mkdir "$dir/players"
  # The bundled hash cost, written out so the run says what it measured.
  cat >"$dir/config.wrj" <<CONF
Server.Port: $port
Server.MaxPlayers: $(( players + logins + 64 ))
Quota.Window: 0s
Stats.Rate: 0s
Web.Port: $(( port + 1 ))
$(grep -E '^Login\.Hash(Memory|Passes):' data/config.wrj)
CONF
  start_server "$build" "$dir" "$port" || exit 1
  # The accounts are made in both runs, so both worlds are the same.
  python3 bench/login_storm.py --port="$port" --clients="$logins" \
    --setup-only=1 2>/dev/null
  "$build/load_tool" --port="$port" --clients="$players" \
    --duration="$seconds" --mix=read >"$dir/load.out" 2>"$dir/load.log" &
  tool=$!
  wait_for "$dir/load.log" "measuring" 1200 || true
  python3 bench/save_probe.py --port="$port" \
    --duration=$(( seconds > 3 ? seconds - 2 : 1 )) \
    --delay=1 >"$dir/save.out" 2>"$dir/save.log" &
  local probe=$!
  local storm="-"
  if [ "$1" = logins ]; then
    storm=$(python3 bench/login_storm.py --port="$port" --clients="$logins" \
      --duration="$seconds" --reuse=1 2>/dev/null | head -1)
  fi
  wait "$tool" || true
  wait "$probe" || true
  local look save
  look=$(grep -E '^  LOOK ' "$dir/load.out" || echo "  LOOK (none)")
  save=$(head -1 "$dir/save.out")
  printf '%-7s %s\n        %s\n        %s\n' "$1" "$look" "$storm" \
    "${save:-SAVE (none)}"
  grep -E '^failure' "$dir/load.out" | head -3 || true
  kill "$server"
  wait "$server" 2>/dev/null || true
  rm -rf "$dir"
}

echo "$players players, LOOK from send to prompt; $(grep -E '^Login\.Hash' data/config.wrj | tr '\n' ' ')"
run alone
run logins
