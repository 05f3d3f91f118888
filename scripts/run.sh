#!/usr/bin/env bash
# Builds the plug-in and the host tool natively and shows a folder as a host sees it. Installs
# only what that build needs; the build (without the test suites) goes to build/run.
# Usage: scripts/run.sh [FOLDER]   (default: this repository)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
folder=$(realpath "${1:-$repo}")
cd "$repo"
bash scripts/install-deps.sh run
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_BUILD_TESTS=OFF >/dev/null
ninja -C build/run vexafs vexafs_hdd >/dev/null
build/run/bin/vexafs tree "$folder"
