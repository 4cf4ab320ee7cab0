#!/usr/bin/env bash
# Starts Lumenfold from a build tree. Until the windowed program exists this
# runs the headless 6502 runner on the decimal-mode test program.
set -euo pipefail
build=${1:-build}
testdata=${LUMENFOLD_TESTDATA:-$(cd "$(dirname "$0")/.." && pwd)/../shared/testdata}
bin="$testdata/6502/functional/6502_decimal_test.bin"
if [ ! -f "$bin" ]; then
  echo "The decimal test program is not at $bin" >&2
  exit 1
fi
"$build/tools/lumenfold-cpu" "$bin" --load 0x0200 --start 0x0200 --stop-at 0x024B --dump 0x000B:1
