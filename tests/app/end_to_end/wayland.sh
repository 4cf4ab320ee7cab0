#!/usr/bin/env bash
# End to end on Wayland: a headless weston compositor of our own, and the
# program's windows and dialogs drawn through Qt's Wayland platform (the
# picture tool opens the real main window, runs Asteroids on the demo set
# and grabs each window). The running window must show vectors.
#   wayland.sh LUMENFOLD-SHOTS CAPTURE-CHECK SHIPPED-HOME
set -euo pipefail
shots=$1 check=$2 home=$3
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cd "$home"
LUMENFOLD_HOME="$home" "$here/with_weston.sh" "$shots" "$out" >"$out/shots.log" 2>&1 ||
  { echo "the picture tool failed on Wayland"; cat "$out/shots.log"; exit 1; }
[ -f "$out/window-running.png" ] || { echo "no running window"; cat "$out/shots.log"; exit 1; }
"$check" "$out/window-running.png"
echo "drawn on Wayland: $(ls "$out"/*.png | wc -l) windows and dialogs"
