#!/usr/bin/env bash
# Fails when a test of the build folder BUILD has no time limit (CTest's TIMEOUT property):
# such a test would wait for ever when its program hangs or never starts.
# Usage: time_limits_test.sh BUILD
set -euo pipefail
build=$1
listing=$(ctest --test-dir "$build" --show-only=json-v1)
total=$(jq '.tests | length' <<<"$listing")
unlimited=$(jq -r '.tests[] | select(all(.properties[]?; .name != "TIMEOUT")) | .name' <<<"$listing")
if [ "$total" -eq 0 ]; then
  echo "no tests registered in $build"
  exit 1
fi
if [ -n "$unlimited" ]; then
  echo "tests without a time limit (TIMEOUT):"
  printf '  %s\n' $unlimited
  exit 1
fi
echo "all $total tests have a time limit"
