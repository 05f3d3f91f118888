#!/usr/bin/env bash
# A chain of folders thousands deep, walked by tree, validate, extract and image: every entry
# is reached and copied, and no walk runs out of stack. Natively the tool runs with a stack of
# 256 KiB, which a walk that recursed would overflow at about 1,600 levels. Under Wine, whose
# paths end at its host's 4,096 bytes (about 2,000 such levels, short of any stack's end) and
# which resolves every name of a path on each call, the chain is 800 deep (paths past 1,600
# characters): the Windows build's walks at depth, in about a minute.
# Usage: deep_trees.sh TOOL PLUGIN [RUNNER]   (RUNNER: the Wine runner)
set -u

TOOL=$1
PLUGIN=$2
RUNNER=${3:-}
WORK_NAME=vexafs-deep
source "$(dirname "$0")/case_support.sh"

# A bounded run: a walk that went wrong fails at the timeout instead of waiting for ever.
# Natively on a stack of STACK KiB (default 256).
vexafs() {
  if $UNDER_WINE; then timeout 600 "$RUNNER" "$TOOL" --plugin "$(sys_path "$PLUGIN")" "$@"
  else (ulimit -s "${STACK:-256}" && ulimit -n "$(ulimit -Hn)" && exec timeout 600 "$TOOL" --plugin "$PLUGIN" "$@"); fi
}

# make_chain ROOT LEVELS: folders named d nested LEVELS deep with f.txt ("deep") at the
# bottom; made one folder at a time, as no path length limits that.
make_chain() {
  python3 - "$@" <<'PY'
import os, sys
root, levels = sys.argv[1], int(sys.argv[2])
os.makedirs(root)
fd = os.open(root, os.O_RDONLY)
for i in range(levels):
    os.mkdir('d', dir_fd=fd)
    nfd = os.open('d', os.O_RDONLY, dir_fd=fd); os.close(fd); fd = nfd
f = os.open('f.txt', os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
os.write(f, b'deep\n'); os.close(f); os.close(fd)
PY
}

# The deepest file's path below the chain's root: d/d/.../f.txt.
deepest() { printf 'd/%.0s' $(seq "$1"); printf 'f.txt'; }

test_deep_chain() {
  local levels=3000
  $UNDER_WINE && levels=800
  local src=$WORK/src dest=$WORK/dest rc
  make_chain "$src" $levels
  vexafs tree "$(sys_path "$src")" >"$WORK/out" 2>"$WORK/err"
  rc=$?
  check "tree: exit status 0 (got $rc): $(tail -c 300 "$WORK/err")" test $rc -eq 0
  check "tree: every entry: $(tail -1 "$WORK/out" | tr -s ' ')" grep -qx "$levels folders, 1 file, 5 bytes (5 B)" "$WORK/out"
  vexafs tree --json "$(sys_path "$src")" >"$WORK/out.json" 2>"$WORK/err"
  rc=$?
  check "tree --json: exit status 0 (got $rc)" test $rc -eq 0
  check "tree --json: the root, every folder and the file" test "$(jq length "$WORK/out.json" 2>&1)" = $((levels + 2))
  vexafs validate --sha256 "$(sys_path "$WORK/sums")" "$(sys_path "$src")" >"$WORK/out" 2>"$WORK/err"
  rc=$?
  check "validate --sha256: exit status 0 (got $rc): $(tail -c 300 "$WORK/err")" test $rc -eq 0
  check "validate --sha256: agrees" grep -qx "the plug-in agrees with the disk" "$WORK/out"
  check "validate --sha256: the deepest file's line" \
    test "$(cat "$WORK/sums" 2>/dev/null)" = "$(printf 'deep\n' | sha256sum | cut -d' ' -f1)  $(deepest $levels)"
  vexafs extract "$(sys_path "$src")" "$(sys_path "$dest")" >/dev/null 2>"$WORK/err"
  rc=$?
  check "extract: exit status 0 (got $rc): $(tail -c 300 "$WORK/err")" test $rc -eq 0
  check "extract: the deepest file whole" test "$(find "$dest" -name f.txt -execdir cat {} + 2>/dev/null)" = deep
  check "extract: every folder" test "$(find "$dest" -type d | wc -l)" -eq $((levels + 1))
  # A DEST whose folders are all missing, as deep: made as `mkdir -p` makes it.
  local made=$WORK/made/$(printf 'm/%.0s' $(seq $levels))
  vexafs extract "$(sys_path "$src/$(deepest $levels | sed 's#/f\.txt$##')")" "$(sys_path "${made%/}")" >/dev/null 2>"$WORK/err"
  rc=$?
  check "extract into $levels missing folders: exit status 0 (got $rc): $(tail -c 300 "$WORK/err")" test $rc -eq 0
  check "extract into $levels missing folders: the file whole, at the bottom" \
    test "$(find "$WORK/made" -mindepth $((levels + 1)) -name f.txt -execdir cat {} + 2>/dev/null)" = deep
  # The image writer's library recurses itself, about 270 bytes a level (this chain needs
  # 800 KiB): image gives it threads of a stack of their own, so it too runs on 256 KiB
  # (it crashed at 10,000 levels on 1 MiB).
  if ! $UNDER_WINE; then
    vexafs image "$src" "$WORK/deep.iso" >/dev/null 2>"$WORK/err"
    rc=$?
    check "image: exit status 0 (got $rc): $(grep -v 'Joliet path' "$WORK/err" | tail -c 300)" test $rc -eq 0
  fi
  finish "a chain of $levels folders: tree, validate, extract and image reach every entry, extract makes as many"
}

echo "# deep trees: $(basename "$TOOL") with $(basename "$PLUGIN")"
test_deep_chain
summary
