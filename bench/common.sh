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
