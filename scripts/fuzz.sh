#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time on a copy of its seed corpus, as many at once
# as there are cores. Usage: scripts/fuzz.sh [seconds per target] [build folder]
# (default 30 s; build/fuzz, configured and built here). A build folder configured with
# -DVEXA_FUZZ=ON elsewhere (the test command's sanitizer build) is used as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${2:-}
if [ -z "$build" ]; then
  build=build/fuzz
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DVEXA_FUZZ=ON -DVEXA_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  ninja -C "$build" -j "$(nproc)" >/dev/null
fi
targets=("$build"/bin/fuzz_*)
[ -x "${targets[0]}" ] || { echo "no fuzz targets in $build/bin" >&2; exit 1; }

# run TARGET: one bounded run; its summary lines and its exit status go to files beside its log.
run() {
  local target=$1 name work status=0
  name=$(basename "$target"); name=${name#fuzz_}
  work=$build/corpus/$name
  mkdir -p "$work"
  rm -f "$build/$name.status"
  cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
  "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/$name-" \
    "$work" >"$build/$name.log" 2>&1 || status=$?
  {
    echo "== fuzz $name (${seconds}s)"
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|ERROR|SUMMARY' "$build/$name.log" || true
    if [ "$status" -ne 0 ]; then
      echo "fuzz_$name failed (exit $status); the input is in $build/$name-*"
    fi
  } >"$build/$name.summary"
  echo "$status" >"$build/$name.status"
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n; done
  run "$target" &
done
wait
failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target"); name=${name#fuzz_}
  cat "$build/$name.summary"
  [ "$(cat "$build/$name.status" 2>/dev/null)" = 0 ] || failed=1
done
exit "$failed"
