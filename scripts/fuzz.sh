#!/usr/bin/env bash
# Fuzzes every target of a fuzz build tree for a while, one after another.
#
#   scripts/fuzz.sh BUILD SECONDS [NAME...]
#
# Each target starts from its seed corpus (tests/fuzz/corpus/NAME, read
# only) and keeps what it learns in BUILD/fuzz-corpus/NAME, so a second run
# goes on where the first stopped. An input that crashes, leaks, times out
# (10 s) or needs more than 2 GB is written to BUILD/fuzz-findings/NAME/;
# copy it into the seed corpus once it is mended. The result is non-zero
# when any target found something.
set -uo pipefail
build=${1:?usage: fuzz.sh BUILD SECONDS [NAME...]}
seconds=${2:?usage: fuzz.sh BUILD SECONDS [NAME...]}
shift 2
source_dir="$(cd "$(dirname "$0")/.." && pwd)"

targets=()
if [ $# -gt 0 ]; then
  for name in "$@"; do targets+=("$build/tests/fuzz/${name}_fuzz"); done
else
  for t in "$build"/tests/fuzz/*_fuzz; do [ -x "$t" ] && targets+=("$t"); done
fi

failed=()
for target in "${targets[@]}"; do
  name=$(basename "$target" _fuzz)
  work="$build/fuzz-corpus/$name"
  findings="$build/fuzz-findings/$name"
  mkdir -p "$work" "$findings"
  echo "== $name: ${seconds} s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "$source_dir/tests/fuzz/corpus/$name" \
      >"$findings/log.txt" 2>&1; then
    failed+=("$name")
    echo "   found something: $findings (log.txt)"
  fi
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)|^#[0-9]+ *DONE' \
      "$findings/log.txt" | sed 's/^/   /'
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]}"
  exit 1
fi
