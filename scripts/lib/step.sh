# step MESSAGE COMMAND...: prints MESSAGE, runs COMMAND with its output appended to $step_log, and
# on failure shows the log's tail and ends the script with the command's status.
step() {
  : "${step_log:?step needs step_log, the log to append to}"
  local message=$1 status=0
  shift
  echo "$message"
  mkdir -p "$(dirname "$step_log")"
  echo "\$ $*" >>"$step_log"
  "$@" >>"$step_log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "failed (status $status); the end of $step_log:" >&2
    tail -n 30 "$step_log" >&2
    exit "$status"
  fi
}
