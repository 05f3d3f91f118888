#!/usr/bin/env bash
# Sets up everything and runs every test: the native build on our Win32 layer, and the
# Windows build (32-bit, mingw-w64) under Wine on the real API; then the native suite under
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (the same build holds the
# fuzz targets), under ThreadSanitizer, and a bounded run of every fuzz target.
# Each stage ends with one line giving its seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# Everything the command makes goes under build/: the work tree is left as it was found.
tree_before=$(git status --porcelain --untracked-files=all 2>/dev/null || true)
jobs=$(nproc)
started=$SECONDS
stage_started=$SECONDS

# stage NAME: ends the running stage (printing its time) and starts the next.
current=""
stage() {
  [ -n "$current" ] && printf '== %s: %d s\n' "$current" $((SECONDS - stage_started))
  current=$1
  stage_started=$SECONDS
  [ -n "$current" ] && printf '== %s\n' "$current"
  return 0
}

# The test builds compile each target's sources in batches (unity builds) with line tables
# only: enough for every stack trace the tests and sanitizers print, at a fraction of the
# build's time. They use Ninja, except one that names no generator ("default-generator" as
# its first argument), so that a plain `cmake -S . -B b && cmake --build b` stays working.
build() {  # build <dir> [default-generator] [cmake args...]
  local dir=$1; shift
  local generator=(-G Ninja)
  if [ "${1-}" = default-generator ]; then
    shift
    generator=()
    # A folder configured earlier with Ninja would keep it: it is configured afresh.
    if grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt" 2>/dev/null; then
      rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
  fi
  cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

stage "install"
bash scripts/install-deps.sh

stage "native build"
build build/native
stage "windows build (CMake's default generator)"
build build/windows default-generator -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"

stage "native tests"
ctest --test-dir build/native --output-on-failure -j "$jobs"
stage "windows tests (Wine)"
# The prefix is made before any test starts, so that no test's time limit pays for it.
WINEPREFIX="$root/build/windows/wineprefix" cmake/wine-run.sh cmd /c exit 0 >/dev/null 2>&1
ctest --test-dir build/windows --output-on-failure -j "$jobs"

stage "sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer; with the fuzz targets)"
CC=clang CXX=clang++ build build/asan -DVEXA_SANITIZE=ON -DVEXA_FUZZ=ON
stage "native tests under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"
stage "bounded fuzz run"
bash scripts/fuzz.sh 30 build/asan

stage "ThreadSanitizer build"
# The whole suite, the tests whose threads share the plug-in's process-wide state included;
# any report fails its test (exit status 66).
CC=clang CXX=clang++ build build/tsan -DVEXA_SANITIZE=thread
stage "native tests under ThreadSanitizer"
# This clang's ThreadSanitizer cannot place its shadow memory under the strongest address
# randomisation of newer kernels, so the tests run without randomisation where that is allowed.
fixed=()
if setarch "$(uname -m)" -R true 2>/dev/null; then fixed=(setarch "$(uname -m)" -R); fi
# It also waits a second at every exit while another thread lives (the tool's interrupt
# watcher does): not needed here, and it would cost a second per run of the tool.
TSAN_OPTIONS=atexit_sleep_ms=0 "${fixed[@]}" ctest --test-dir build/tsan --output-on-failure -j "$jobs"
stage ""
if [ "$(git status --porcelain --untracked-files=all 2>/dev/null || true)" != "$tree_before" ]; then
  echo "the test command changed the work tree:" >&2
  diff <(printf '%s\n' "$tree_before") <(git status --porcelain --untracked-files=all) >&2 || true
  exit 1
fi
printf '== all tests passed in %d s\n' $((SECONDS - started))
