#!/usr/bin/env bash
# ThreadSanitizer run: the tests that use more than one thread and the
# headless runner on every machine, in a build made with -fsanitize=thread.
#
#   scripts/test-thread.sh BUILD JOBS [CMAKE_ARGS...]
set -euo pipefail
build=${1:?usage: test-thread.sh BUILD JOBS [CMAKE_ARGS...]}
jobs=${2:?usage: test-thread.sh BUILD JOBS [CMAKE_ARGS...]}
shift 2
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
cd "$source_dir"

# The test executables whose tests run threads: the emulation thread, the
# sound mixer against players on other threads, window surfaces written by
# one thread and shown by another, the main frame running a machine (every
# test built on tests/app/frame_fixture.h). A new test executable that
# starts a thread belongs here.
threaded=(
  machine_tests lumenfold_driver_tests lumenfold_display_tests lumenfold_sound_tests
  lumenfold_platform_thread_priority_tests headless_runner_tests
  test_app_widgets test_app_frame test_app_machine_settings test_app_settings_commands
  test_app_panel_pointer test_app_panel_pointer_ratio2
)
optional=(lumenfold_sound_sdl_tests)  # only where SDL is found

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DLUMENFOLD_TSAN=ON -DLUMENFOLD_BENCH=OFF "$@" >/dev/null
targets=("${threaded[@]}" lumenfold-headless)
# The whole list first: grep -q stopping early would break make's pipe.
known_targets=$(cmake --build "$build" --target help)
for t in "${optional[@]}"; do
  if grep -q "^\.\.\. $t\$" <<< "$known_targets"; then
    threaded+=("$t")
    targets+=("$t")
  fi
done
echo "Building the ThreadSanitizer build in $build (log: $build/build.log)"
cmake --build "$build" -j "$jobs" --target "${targets[@]}" > "$build/build.log" 2>&1 || {
  tail -n 60 "$build/build.log"
  echo "The build failed; the whole log is $build/build.log"
  exit 1
}

labels=$(IFS='|'; echo "${threaded[*]}")
(cd "$build" && ctest --output-on-failure -j "$jobs" -L "^(${labels})\$")

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$source_dir/cmake/tsan.supp"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
roms="$(cd "$build" && pwd)/home/DemoRoms"
# Each machine flat out with a capture, then paced by the frame timer.
for machine in "Lunar Lander" "Asteroids" "Asteroids Deluxe" "Battlezone" "Red Baron" "Tempest"; do
  echo "== headless runner: $machine"
  LUMENFOLD_HOME="$home" "$build/headless/lumenfold-headless" --machine "$machine" --romdir "$roms" \
      --frames 120 --no-throttle --capture-at 60 | tail -1
  LUMENFOLD_HOME="$home" "$build/headless/lumenfold-headless" --machine "$machine" --romdir "$roms" \
      --frames 30 --press 0x31@5-10 | tail -1
done
