#!/usr/bin/env bash
# The installed program as a user meets it, under Xvfb: installs the build
# into a temporary prefix, and with a fresh home directory runs the window
# (F8 until a capture shows vectors) and the headless runner from another
# folder. Both must keep their files in ~/.local/share/Lumenfold, find the
# shipped backdrops and the demo ROM set there, and write nothing in the
# current directory.
#   installed.sh BUILD-DIR XKEY CAPTURE-CHECK
set -euo pipefail
build=$1 xkey=$2 check=$3
scratch=$(mktemp -d)
cleanup() {
  if [ -n "${pid:-}" ]; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$scratch" 2>/dev/null || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

wait_for() {  # wait_for SECONDS COMMAND...: polls until the command succeeds
  local tries=$(( $1 * 10 )); shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
lumenfold=$prefix/bin/lumenfold
[ -x "$lumenfold" ] || fail "no $lumenfold"
[ -f "$prefix/share/man/man6/lumenfold.6" ] || fail "no manual page"
cmp -s "$build/lumenfold.6" "$prefix/share/man/man6/lumenfold.6" || fail "the installed manual page is not the built one"

export HOME=$scratch/home
unset LUMENFOLD_HOME XDG_DATA_HOME
mkdir -p "$HOME" "$scratch/elsewhere"
cd "$scratch/elsewhere"
data=$HOME/.local/share/Lumenfold

"$lumenfold" --version | grep -q '^Lumenfold ' || fail "--version"
[ ! -e "$data" ] || fail "--version wrote $data"

# The window, with no ROM directory named: the demo set.
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$lumenfold" "Asteroids" -sound &
pid=$!
wait_for 30 "$xkey" "Lumenfold" F8 || fail "no Lumenfold window"
found=""
for attempt in $(seq 1 10); do
  for f in "$data"/Captures/Capture*.bmp; do
    [ -f "$f" ] || continue
    if "$check" "$f" >/dev/null; then found=$f; break 2; fi
  done
  sleep 1
  "$xkey" "Lumenfold" F8 || true
done
[ -n "$found" ] || fail "the window wrote no capture with vectors into $data/Captures"
echo "window: $(basename "$found") in $data/Captures"
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
for f in Configuration/Lumenfold.cfg Panels/Asteroids.bmp Backdrops/Asteroids.bmp DemoRoms/035127.02; do
  [ -f "$data/$f" ] || fail "no $data/$f"
done
before=$(ls "$data/Captures" | wc -l)

# The headless runner, the same way.
out=$("$lumenfold" --headless --machine Asteroids --frames 30 --no-throttle --capture-at 30 --size 320x240 2>&1) \
  || fail "headless run: $out"
echo "headless: ${out##*$'\n'}"
case "$out" in *"Bad or missing background image"*) fail "headless found no backdrop: $out" ;; esac
after=$(ls "$data/Captures" | wc -l)
[ "$after" -eq $((before + 1)) ] || fail "the headless capture is not in $data/Captures"
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "files written in the current directory: $(ls -A "$scratch/elsewhere")"

# XDG_DATA_HOME moves both.
XDG_DATA_HOME=$scratch/xdg "$lumenfold" --headless --machine Tempest --frames 5 --no-throttle --size 64x48 >/dev/null 2>&1 \
  || fail "headless run with XDG_DATA_HOME"
[ -f "$scratch/xdg/Lumenfold/Configuration/Lumenfold.cfg" ] || fail "XDG_DATA_HOME not used"
echo "installed program: window and headless runner share $data"
