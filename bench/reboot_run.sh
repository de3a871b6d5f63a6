#!/usr/bin/env bash
# The reboot with many players: a fresh server on the bundled world, N
# players logged in over telnet and in the game (bench/reboot_storm.py),
# then SIGHUP; prints the time from the signal to the first and the last
# player told "The world shimmers and settles around you." with its LOOK,
# and the server's own log lines of each step.
#
#   bench/reboot_run.sh [build dir] [players]
#   bench/reboot_run.sh build 1000
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
build=${1:-build}
players=${2:-1000}
port=${LOAD_PORT:-4741}

cmake --build "$build" --target tarnway >/dev/null
ulimit -n "$(ulimit -Hn)"

dir=$(mktemp -d "${TMPDIR:-/tmp}/tarnway-reboot-XXXXXX")
cp -r data/zones "$dir/"
mkdir "$dir/players"
# The least password cost: the accounts are made for the run, and the
# reboot reads no password.
cat >"$dir/config.wrj" <<CONF
Server.Port: $port
Server.MaxPlayers: $(( players + 64 ))
Server.AutoSave: 0s
Quota.Window: 0s
Stats.Rate: 0s
Web.Port: $(( port + 1 ))
Login.HashMemory: 19
Login.HashPasses: 2
CONF
start_server "$build" "$dir" "$port" || exit 1
python3 bench/reboot_storm.py --port="$port" --pid="$server" \
  --clients="$players"
grep -E 'Reboot[: ]' "$dir/server.log" | grep -v 'Reboot check:' |
  sed -E 's/^[0-9/]+ [0-9:.]+ //'
kill "$server"
wait "$server" 2>/dev/null || true
rm -rf "$dir"
