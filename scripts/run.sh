#!/usr/bin/env bash
# Starts Lumenfold from a build tree: the program directory is the build's
# home/ (panels, backdrops, the demo ROM set in DemoRoms/), and a machine of
# the demo set starts at once, with sound.
#   scripts/run.sh [BUILD-DIR] [MACHINE-NAME]
set -euo pipefail
build=${1:-build}
machine=${2:-Asteroids}
home="$(cd "$build" && pwd)/home"
bin="$build/app/lumenfold"
if [ ! -x "$bin" ]; then
  echo "Lumenfold is not built in $build (run make build)" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: Lumenfold needs a desktop session (or run it under xvfb-run)." >&2
  exit 1
fi
mkdir -p "$home"
LUMENFOLD_HOME="$home" exec "$bin" --rom-path "$home/DemoRoms/" "$machine" -sound
