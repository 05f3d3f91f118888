#!/usr/bin/env bash
# Sets up everything and runs every test: the native build on our Win32 layer, and the
# Windows build (32-bit, mingw-w64) under Wine on the real API.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/install-deps.sh

build() {  # build <dir> [cmake args...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  ninja -C "$dir" -j "$jobs"
}

echo "== native build"
build build/native
echo "== windows build"
build build/windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"

echo "== native tests"
ctest --test-dir build/native --output-on-failure -j "$jobs"
echo "== windows tests (Wine)"
WINEPREFIX="$root/build/windows/wineprefix" cmake/wine-run.sh cmd /c exit 0 >/dev/null 2>&1 || true
# Wine's server can be slow to answer on a loaded machine; a run that fails is run once more,
# and both outcomes stay in the log.
ctest --test-dir build/windows --output-on-failure -j "$jobs" --repeat until-pass:2
echo "== native tests under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer"
CC=clang CXX=clang++ build build/asan -DVEXA_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"
echo "== native tests under ThreadSanitizer"
# The whole suite, the tests whose threads share the plug-in's process-wide state included;
# any report fails its test (exit status 66).
# This clang's ThreadSanitizer cannot place its shadow memory under the strongest address
# randomisation of newer kernels, so the tests run without randomisation where that is allowed.
CC=clang CXX=clang++ build build/tsan -DVEXA_SANITIZE=thread
fixed=()
if setarch "$(uname -m)" -R true 2>/dev/null; then fixed=(setarch "$(uname -m)" -R); fi
"${fixed[@]}" ctest --test-dir build/tsan --output-on-failure -j "$jobs"
echo "== bounded fuzz run"
bash scripts/fuzz.sh 30
echo "== all tests passed"
