#!/usr/bin/env bash
# One telnet player repeats LOOK while a WebSocket storm hits the web
# listener: TOTAL upgrades, CONCURRENT at once, each from its own loopback
# address (bench/ws_storm.py), from clients that read nothing and vanish
# (MODE=polite for ones that read and close), on a server with room for
# MAX_PLAYERS (200 unless given), so most of the storm is told the server
# is full and closed by the server. Prints the player's LOOK latency
# without and during the storm, and the server's resident memory before
# the storm, right after it and SETTLE seconds later, with its anonymous
# part (the heap and stacks: what a flood can leave behind; the rest is
# the program's and libraries' pages, read from their files).
# MODE=telnet floods the telnet listener with plain sockets instead.
#
#   bench/ws_storm.sh [build dir] [TOTAL] [CONCURRENT] [SETTLE seconds]
#   bench/ws_storm.sh build 3000 1000 60
#
# SERVER_CPUS / CLIENT_CPUS (taskset lists) pin the server and the clients
# apart, e.g. SERVER_CPUS=8-11 CLIENT_CPUS=12-15; EXTRA_CONFIG adds
# config.wrj lines; SERVER another server binary to measure (an older
# build, for a before and after in one run).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
build=${1:-build}
total=${2:-3000}
concurrent=${3:-1000}
settle=${4:-60}
port=${LOAD_PORT:-4721}
web_port=$(( port + 1 ))
server_cpus=${SERVER_CPUS:-}
client_cpus=${CLIENT_CPUS:-}
server_bin=${SERVER:-$build/tarnway}

# "RSS MB (anon MB)" of a process.
rss_mb() {
  awk '/^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 }
       END { printf "%.1f (anon %.1f)", r / 1024, a / 1024 }' "/proc/$1/status"
}
look() {  # look <seconds> <output>: one player's LOOKs over telnet
  (pinned "$client_cpus" "$build/load_tool" --port="$port" --clients=1 \
    --duration="$1" --mix=look >"$2" 2>"$2.log")
}

cmake --build "$build" --target tarnway load_tool >/dev/null
ulimit -n "$(ulimit -Hn)"
dir=$(mktemp -d "${TMPDIR:-/tmp}/tarnway-storm-XXXXXX")
mkdir "$dir/zones" "$dir/players"
printf 'Zone: Storm\nRef: STORM\n\nA world for the storm.\n%%%%\nRef: R0\nName: A room\nStart:\nExits:\n\nA plain room.\n' \
  >"$dir/zones/storm.wrj"
{
  printf 'Server.Port: %d\nWeb.Port: %d\nServer.MaxPlayers: %d\n' \
    "$port" "$web_port" "${MAX_PLAYERS:-200}"
  printf 'Stats.Rate: 0s\nServer.IdleTimeout: 1h\n'
  printf '%s\n' "${EXTRA_CONFIG:-}"
} >"$dir/config.wrj"
TARNWAY_DIR="$dir" pinned "$server_cpus" "$server_bin" 2>"$dir/server.log" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
wait_for "$dir/server.log" "Accepting connections"

look 5 "$dir/quiet.out"
before=$(rss_mb "$server")

# The player measures for 20 s and the storm starts with it: three waves of
# CONCURRENT sessions held 5 s each, and their closing, fill about that.
look 20 "$dir/storm.out" &
player=$!
wait_for "$dir/storm.out.log" "measuring" 600 || true
storm_start=$(date +%s.%N)
storm_port=$web_port
[ "${MODE:-rude}" = telnet ] && storm_port=$port
(pinned "$client_cpus" python3 bench/ws_storm.py "$storm_port" "$total" \
  "$concurrent" 5 "${MODE:-rude}" >"$dir/storm.txt" 2>&1) || true
storm_s=$(awk -v s="$storm_start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
wait "$player" 2>/dev/null || true
after=$(rss_mb "$server")
sleep "$settle"
settled=$(rss_mb "$server")

read -r _ _ _ q_n _ _ q_p50 _ q_p99 q_max _ _ <<<"$(result "$dir/quiet.out")"
read -r _ _ _ s_n _ _ s_p50 _ s_p99 s_max _ _ <<<"$(result "$dir/storm.out")"
printf '| phase | LOOKs | p50 ms | p99 ms | max ms |\n|---|---|---|---|---|\n'
printf '| quiet | %s | %s | %s | %s |\n' "$q_n" "$q_p50" "$q_p99" "$q_max"
printf '| storm (%s s) | %s | %s | %s | %s |\n' "$storm_s" "$s_n" "$s_p50" \
  "$s_p99" "$s_max"
cat "$dir/storm.txt"
printf 'RSS MB: %s before, %s right after, %s %s s later\n' \
  "$before" "$after" "$settled" "$settle"
echo "timeout log lines: $(grep -c 'timeout' "$dir/server.log" || true)"
grep -h 'Memory: ' "$dir/server.log" | sed 's/^.*Memory: /Memory: /' || true
kill "$server"
wait "$server" 2>/dev/null || true
trap - EXIT
if grep -q "PANICKED" "$dir/server.log"; then
  echo "the server log has failures: $dir/server.log"
else
  rm -rf "$dir"
fi
