#!/usr/bin/env bash
# End to end on Wayland: a headless weston compositor of our own, and the
# program's windows and dialogs drawn through Qt's Wayland platform (the
# picture tool opens the real main window, runs Asteroids on the demo set
# and grabs each window). The running window must show vectors.
#   wayland.sh LUMENFOLD-SHOTS CAPTURE-CHECK SHIPPED-HOME
set -euo pipefail
shots=$1 check=$2 home=$3
runtime=$(mktemp -d)
out=$(mktemp -d)
chmod 700 "$runtime"
cleanup() {
  if [ -n "${weston_pid:-}" ]; then kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; fi
  rm -rf "$runtime" "$out"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --socket=lumenfold-test --width=1280 --height=1024 --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do
  [ -S "$runtime/lumenfold-test" ] && break
  sleep 0.1
done
[ -S "$runtime/lumenfold-test" ] || { echo "weston did not start"; cat "$runtime/weston.log"; exit 1; }

cd "$home"
WAYLAND_DISPLAY=lumenfold-test QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy LUMENFOLD_HOME="$home" \
  "$shots" "$out" >"$out/shots.log" 2>&1 || { echo "the picture tool failed on Wayland"; cat "$out/shots.log"; exit 1; }
[ -f "$out/window-running.png" ] || { echo "no running window"; cat "$out/shots.log"; exit 1; }
"$check" "$out/window-running.png"
echo "drawn on Wayland: $(ls "$out"/*.png | wc -l) windows and dialogs"
