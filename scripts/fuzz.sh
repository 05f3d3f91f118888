#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on a copy of its
# seed corpus. Usage: scripts/fuzz.sh [seconds per target]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DVEXA_FUZZ=ON -DVEXA_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build/fuzz -j "$(nproc)" >/dev/null
for target in build/fuzz/bin/fuzz_*; do
  name=$(basename "$target"); name=${name#fuzz_}
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
  echo "== fuzz $name (${seconds}s)"
  status=0
  "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="build/fuzz/$name-" \
    "$work" >"build/fuzz/$name.log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|ERROR|SUMMARY' "build/fuzz/$name.log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$name failed (exit $status); the input is in build/fuzz/$name-*" >&2
    exit 1
  fi
done
