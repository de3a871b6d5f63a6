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
