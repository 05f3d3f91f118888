#!/usr/bin/env bash
# Builds the plug-in and the host tool natively and shows a folder as a host sees it.
# Usage: scripts/run.sh [FOLDER]   (default: this repository)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
folder=$(realpath "${1:-$repo}")
cd "$repo"
bash scripts/install-deps.sh
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build/native vexafs vexafs_hdd >/dev/null
build/native/bin/vexafs tree "$folder"
