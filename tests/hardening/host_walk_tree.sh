#!/usr/bin/env bash
# The host-walk fuzz target's corpus replayed against the DLL under Wine (Windows build), on
# the tree the fuzz target makes for itself (fuzz/fuzz_host_walk.cpp, MakeTree): links to an
# ancestor, to the root and to "." twice, a dangling and a self link, a named pipe, a socket,
# names with trailing dots and spaces, device names and forbidden characters; every file
# holds its own name.
# Usage: host_walk_tree.sh RUNNER REPLAY PLUGIN CORPUS
set -euo pipefail
RUNNER=$1 REPLAY=$2 PLUGIN=$3 CORPUS=$4
base=$(mktemp -d /tmp/vexa-fuzz-walk-XXXXXX)
trap 'rm -rf "$base"' EXIT
tree=$base/tree
mkdir -p "$tree" "$base/outside"
printf far >"$base/outside/far"
for name in name name. 'b ' ... nul con.txt a:b 'q?' 'x*'; do printf '%s' "$name" >"$tree/$name"; done
mkdir -p "$tree/d/e" "$tree/d." "$tree/sib"
printf deep >"$tree/d/e/deep"
printf dot >"$tree/d./dot"
printf s >"$tree/sib/s"
ln -s .. "$tree/d/e/up"
ln -s ../.. "$tree/d/e/root"
ln -s . "$tree/d/here"
ln -s . "$tree/d/again"
ln -s ../sib "$tree/d/tosib"
ln -s "$base/outside" "$tree/out"
ln -s nowhere "$tree/dangling"
ln -s self "$tree/self"
mkfifo "$tree/fifo"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$tree/sock"

win() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
cd "$base"  # the relative spelling climbs from here
timeout 600 "$RUNNER" "$REPLAY" "$(win "$PLUGIN")" "$(win "$tree")" "$(win "$CORPUS")"
