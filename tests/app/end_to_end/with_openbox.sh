#!/usr/bin/env bash
# Runs a command on the current X display with openbox managing its windows,
# as a desktop would: dialogs are decorated, placed and given the focus.
#   with_openbox.sh OPENBOX COMMAND [ARGS...]
set -euo pipefail
openbox=$1; shift
"$openbox" --sm-disable >/dev/null 2>&1 &
wm=$!
cleanup() {
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
QT_QPA_PLATFORM=xcb "$@"
