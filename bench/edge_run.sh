#!/usr/bin/env bash
# The network edge against its bare reference: for each client count, the
# load tool plays the read-only mix (LOOK, INVENTORY, WHO) first against the
# game server, then against bench/echo_server, back to back in the same run
# with the same client, and prints one table row per count.
#
# The world is generated: "spread" is a ring of 300 start locations (players
# are spread over them), "crowded" a single start location holding everyone.
#
#   bench/edge_run.sh [build dir] [seconds] [spread|crowded] [counts...]
#   bench/edge_run.sh build 5 spread 1 10 100 1000
#   bench/edge_run.sh build 5 crowded 100
#
# The server's CPU per command is its user and system time over most of the
# measured window (from /proc) divided by the commands of that time.
#
# SERVER_CPUS / CLIENT_CPUS (taskset lists) pin the servers and the load
# tool apart, e.g. SERVER_CPUS=8-11 CLIENT_CPUS=12-15; EXTRA_CONFIG adds
# config.wrj lines (e.g. "Server.NoDelay: false"); LOAD_ARGS adds load tool
# arguments for the game server's run (e.g. --setup-timeout=600 for 10,000
# account creations); SERVER another server binary to measure against the
# same load tool and echo server (an older build, for a before and after in
# one run).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
build=${1:-build}
seconds=${2:-5}
world=${3:-spread}
shift $(( $# >= 3 ? 3 : $# ))
counts=("${@:-1 10 100 1000}")
port=${LOAD_PORT:-4711}
echo_port=$(( port + 2 ))
server_cpus=${SERVER_CPUS:-}
client_cpus=${CLIENT_CPUS:-}
server_bin=${SERVER:-$build/tarnway}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
threads() { awk '/^Threads:/ { print $2 }' "/proc/$1/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # utime + stime

write_world() {  # write_world <dir> <locations>
  local n=$2 i next
  {
    printf 'Zone: Bench\nRef: BENCH\n\nA generated world for the load tool.\n'
    for (( i = 0; i < n; ++i )); do
      printf '%%%%\nRef: R%d\nName: Room %d\nStart:\n' "$i" "$i"
      # A record without an Exits field is not a location: a lone room
      # (the crowded world) gets an empty one, or its players would all
      # stand in the Void.
      if (( n > 1 )); then
        next=$(( (i + 1) % n ))
        printf 'Exits: E→R%d W→R%d\n' "$next" $(( (i + n - 1) % n ))
      else
        printf 'Exits:\n'
      fi
      printf '\nA plain square room, number %d of %d.\n' "$i" "$n"
    done
  } >"$1/zones/bench.wrj"
}

cmake --build "$build" --target tarnway load_tool echo_server >/dev/null
ulimit -n "$(ulimit -Hn)"
locations=300
[ "$world" = crowded ] && locations=1

printf '| clients | world | server cmd/s | echo cmd/s | ratio | server p50 / p99 ms | echo p50 / p99 ms | server CPU µs/cmd | server threads | RSS before -> during |\n'
printf '|---|---|---|---|---|---|---|---|---|---|\n'
for n in ${counts[@]}; do
  dir=$(mktemp -d "${TMPDIR:-/tmp}/tarnway-edge-XXXXXX")
  mkdir "$dir/zones" "$dir/players"
  write_world "$dir" "$locations"
  {
    printf 'Server.Port: %d\nServer.MaxPlayers: %d\n' "$port" $(( n + 64 ))
    printf 'Quota.Window: 0s\nStats.Rate: 0s\nServer.IdleTimeout: 1h\n'
    printf '%s\n' "${EXTRA_CONFIG:-}"
  } >"$dir/config.wrj"
  # A world the server would warn about measures something else.
  if ! "$server_bin" --check "$dir" >"$dir/check.log" 2>&1; then
    echo "the generated world does not pass --check: $dir/check.log" >&2
    exit 1
  fi
  TARNWAY_DIR="$dir" pinned "$server_cpus" "$server_bin" \
    2>"$dir/server.log" &
  server=$!
  wait_for "$dir/server.log" "Accepting connections"
  before=$(rss_kb "$server")
  pinned "$client_cpus" "$build/load_tool" --port="$port" --clients="$n" \
    --duration="$seconds" --mix=read ${LOAD_ARGS:-} >"$dir/load.out" \
    2>"$dir/load.log" &
  tool=$!
  wait_for "$dir/load.log" "measuring" 12000 || true
  during=$(rss_kb "$server")
  server_threads=$(threads "$server")
  # The window ends before the load tool does, so its goodbyes are left out.
  window=$(awk -v s="$seconds" 'BEGIN { print (s > 1 ? s - 0.5 : s * 0.5) }')
  ticks_from=$(cpu_ticks "$server")
  sleep "$window"
  ticks_to=$(cpu_ticks "$server")
  wait "$tool" || true
  kill "$server"
  wait "$server" 2>/dev/null || true

  pinned "$server_cpus" "$build/echo_server" --port="$echo_port" \
    2>"$dir/echo.log" &
  echo_pid=$!
  sleep 0.3
  (pinned "$client_cpus" "$build/load_tool" --port="$echo_port" \
    --clients="$n" --duration="$seconds" --mix=read --echo=1 \
    >"$dir/echo.out" 2>"$dir/echo-load.log") || true
  kill "$echo_pid"
  wait "$echo_pid" 2>/dev/null || true

  read -r _ _ s_entered _ s_rate _ s_p50 _ s_p99 _ _ s_failed \
    <<<"$(result "$dir/load.out")"
  read -r _ _ _ _ e_rate _ e_p50 _ e_p99 _ _ _ <<<"$(result "$dir/echo.out")"
  ratio=$(awk -v s="$s_rate" -v e="$e_rate" 'BEGIN { printf "%.2f", (e > 0 ? s / e : 0) }')
  cpu_us=$(awk -v t=$(( ticks_to - ticks_from )) -v hz="$(getconf CLK_TCK)" \
    -v r="$s_rate" -v w="$window" \
    'BEGIN { printf "%.1f", (r > 0 ? t / hz * 1e6 / (r * w) : 0) }')
  printf '| %d | %s | %.1fk | %.1fk | %s | %s / %s | %s / %s | %s | %s | %.1f -> %.1f MB |' \
    "$n" "$world" "$(awk -v r="$s_rate" 'BEGIN { print r / 1000 }')" \
    "$(awk -v r="$e_rate" 'BEGIN { print r / 1000 }')" "$ratio" \
    "$s_p50" "$s_p99" "$e_p50" "$e_p99" "$cpu_us" "$server_threads" \
    "$(awk -v k="$before" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$during" 'BEGIN { print k / 1024 }')"
  [ "${s_entered:-0}" != "$n" ] && printf ' %s in the game' "${s_entered:-0}"
  [ "${s_failed:-0}" != 0 ] && printf ' %s failed' "$s_failed"
  printf '\n'
  if grep -q "PANICKED" "$dir/server.log"; then
    echo "the server log of the $n-client run has failures: $dir/server.log"
  else
    rm -rf "$dir"
  fi
done
