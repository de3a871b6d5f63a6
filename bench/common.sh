# Shell helpers of the bench scripts; sourced, never run.

# wait_for <file> <text> [tenths of a second, 300 unless given]: true once
# the file holds the text, false when the time is up.
wait_for() {
  for _ in $(seq "${3:-300}"); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# pinned <cpu list> command...: runs the command on those cores (taskset),
# or as it is for an empty list. It execs, so a background call's $! is the
# program itself: call it as `pinned ... &` or inside ( ).
pinned() {
  local cpus=$1
  shift
  if [ -n "$cpus" ]; then exec taskset -c "$cpus" "$@"; else exec "$@"; fi
}

# result <file>: the load tool's result line (clients setup entered
# commands cmd/s mean p50 p90 p99 max notices failed).
result() { awk '$1 ~ /^[0-9]+$/ && NF == 12 { print; exit }' "$1"; }

# start_server <build dir> <data dir> <port>: starts the server on the data
# directory, its log in <data dir>/server.log, and sets $server to its
# process ID; once it accepts connections true, else (another server on
# the port?) it says so with the log's last lines, stops it, removes the
# data directory and is false.
start_server() {
  TARNWAY_DIR="$2" "$1/tarnway" 2>"$2/server.log" &
  server=$!
  wait_for "$2/server.log" "Accepting connections" 100 && return 0
  echo "the server did not start (another on port $3? LOAD_PORT picks" \
    "another):" >&2
  tail -3 "$2/server.log" >&2
  kill "$server" 2>/dev/null || true
  rm -rf "$2"
  return 1
}
