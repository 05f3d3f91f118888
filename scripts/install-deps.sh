#!/usr/bin/env bash
# Installs what the builds and tests need on Debian, only where it is missing.
# Usage: install-deps.sh [run|release|test]
#   run   what the native build of the plug-in and the host tool needs (scripts/run.sh)
#   release  that and the cross compiler, with Python for the archives (scripts/release.sh)
#   test  that and everything the tests need: the cross compiler and Wine, clang and the
#         sanitizer runtime, the test libraries and the tools the scripts call (the default;
#         scripts/test.sh)
set -euo pipefail

run_packages=(cmake ninja-build g++ libcli11-dev nlohmann-json3-dev libssl-dev libisofs-dev)
release_packages=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 python3 groff-base)
test_packages=(clang googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386
  strace valgrind libclang-rt-14-dev util-linux bsdutils coreutils findutils diffutils jq
  libarchive-tools genisoimage 7zip xorriso libcdio-utils python3 time groff-base man-db)

case ${1:-test} in
  run) packages=("${run_packages[@]}") ;;
  release) packages=("${run_packages[@]}" "${release_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|release|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
