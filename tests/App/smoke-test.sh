#!/usr/bin/env bash
# Starts the built program for real on a virtual X display, as a person would: with
# two files, then again with a third while it runs (which hands the file over and
# ends), then ends it as the system does (SIGTERM) and checks that it quit cleanly
# and that the next start brings the tabs back; without files and without a stored
# session it shows the welcome window, and a file that cannot be opened is reported.
#
#   smoke-test.sh PROGRAM
set -euo pipefail
program=$1

if [ -z "${VIMBO_SMOKE_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" env VIMBO_SMOKE_DISPLAY=1 "$0" "$@"
fi

work=$(mktemp -d)
running=()
cleanup() {
  for pid in "${running[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 0700 "$work/runtime"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM
for name in first second third; do
  printf '<?xml version="1.0"?>\n<%s>\n  <item id="1">ภาษาไทย</item>\n</%s>\n' "$name" "$name" >"$work/$name.xml"
done

# Until the condition holds, at most 30 seconds.
wait_for() {
  local deadline=$((SECONDS + 30))
  until "$@"; do
    if ((SECONDS >= deadline)); then
      echo "timed out waiting for: $*" >&2
      cat "$work/log" >&2 || true
      return 1
    fi
    sleep 0.1
  done
}
# A window of that title is on the screen.
shown() { xwininfo -name "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
start() {
  "$program" "$@" >>"$work/log" 2>&1 &
  running+=($!)
  pid=$!
}
gone() { ! kill -0 "$pid" 2>/dev/null; }
# Ends the program as the system does and expects a clean exit.
stop() {
  kill -TERM "$pid"
  wait_for gone
  local status=0
  wait "$pid" || status=$?
  if ((status != 0)); then
    echo "xml-vimbo ended with status $status" >&2
    cat "$work/log" >&2
    return 1
  fi
}

start "$work/first.xml" "$work/second.xml"
wait_for shown second.xml
# A second start hands its file to the running program and ends at once.
timeout 30 "$program" "$work/third.xml"
wait_for shown third.xml
stop
grep -q "third.xml" "$work/config/XMLVimbo/defaults.json"

# The next start brings back the three tabs, the third selected, and no welcome window.
start
wait_for shown third.xml
if shown "Welcome to XML Vimbo"; then
  echo "the welcome window is shown although documents came back" >&2
  exit 1
fi
stop

# Nothing open and nothing stored: the welcome window.
rm -rf "$work/config"
start
wait_for shown "Welcome to XML Vimbo"
stop

# A file that cannot be opened is reported before the launch ends; the program still
# ends when told to while the alert waits.
rm -rf "$work/config"
start "$work/missing.xml"
wait_for shown "XML Vimbo"
stop
echo "smoke test passed"
