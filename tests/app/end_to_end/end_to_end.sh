#!/usr/bin/env bash
# End to end, under Xvfb: starts lumenfold on the demo ROM set with a
# machine, lets it run, presses F8 in its window and checks that the screen
# capture it writes shows vectors.
#   end_to_end.sh LUMENFOLD XKEY CAPTURE-CHECK DEMO-ROM-DIR SHIPPED-HOME
set -euo pipefail
lumenfold=$1 xkey=$2 check=$3 roms=$4 shipped=$5
home=$(mktemp -d)
cleanup() {
  if [ -n "${pid:-}" ]; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$home" 2>/dev/null || true
}
trap cleanup EXIT
cp -r "$shipped/Panels" "$shipped/Backdrops" "$home/" 2>/dev/null || true

wait_for() {  # wait_for SECONDS COMMAND...: polls until the command succeeds
  local tries=$(( $1 * 10 )); shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

SDL_AUDIODRIVER=dummy LUMENFOLD_HOME="$home" QT_QPA_PLATFORM=xcb \
  "$lumenfold" --rom-path "$roms/" "Asteroids" -sound &
pid=$!
# The splash (a window without a title) closes by itself after seven
# seconds; then the main window runs the machine.
wait_for 30 "$xkey" "Lumenfold" F8 || { echo "no Lumenfold window"; exit 1; }
# F8 before the machine drew anything captures little: keep pressing until a
# capture shows vectors.
for attempt in $(seq 1 10); do
  for f in "$home"/Captures/Capture*.bmp; do
    [ -f "$f" ] || continue
    if "$check" "$f"; then echo "capture with vectors: $(basename "$f")"; exit 0; fi
  done
  sleep 1
  "$xkey" "Lumenfold" F8 || true
done
echo "no capture with vectors in $home/Captures"
ls -l "$home/Captures" 2>/dev/null || true
exit 1
