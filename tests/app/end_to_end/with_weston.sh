#!/usr/bin/env bash
# Runs a command on a headless weston compositor of its own, 1280 x 1024,
# with Qt's Wayland platform:  with_weston.sh COMMAND [ARGUMENTS...]
set -euo pipefail
runtime=$(mktemp -d)
chmod 700 "$runtime"
cleanup() {
  if [ -n "${weston_pid:-}" ]; then kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; fi
  rm -rf "$runtime"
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

WAYLAND_DISPLAY=lumenfold-test QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy "$@"
