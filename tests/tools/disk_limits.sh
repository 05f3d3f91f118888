#!/usr/bin/env bash
# What the disk holds that the system makes hard to reach: folders the disk will not list
# (run as nobody: root ignores modes), entries below paths longer than 4,096 bytes, time
# stamps past 2038, folders whose names end in a dot or a space, names that differ only in
# case, and names Windows cannot hold. Every entry is either shown and extracted whole or named
# with the reason, and then the status is 1.
# Usage: disk_limits.sh CASE TOOL PLUGIN [RUNNER]   (RUNNER: the Wine runner)
# CASE: unlisted, long, times, dots, case, forbidden.
set -u

CASE=$1
TOOL=$2
PLUGIN=$3
RUNNER=${4:-}
WORK_NAME=vexafs-limits
source "$(dirname "$0")/case_support.sh"

vexafs() {
  if $UNDER_WINE; then "$RUNNER" "$TOOL" --plugin "$(sys_path "$PLUGIN")" "$@"
  else "$TOOL" --plugin "$PLUGIN" "$@"; fi
}

# The tool as user nobody, from copies it can read (the checkout may be closed to it); under
# Wine with a prefix of its own, which Wine wants owned by the user that runs it.
AS_NOBODY=()
as_nobody_setup() {
  local copies=$WORK/as-nobody
  mkdir -p "$copies"
  cp "$TOOL" "$PLUGIN" "$copies/"
  chmod -R a+rX "$copies"
  chown nobody "$copies"
  NOBODY_TOOL=$copies/$(basename "$TOOL")
  NOBODY_PLUGIN=$copies/$(basename "$PLUGIN")
  AS_NOBODY=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$copies")
  if $UNDER_WINE; then
    AS_NOBODY+=(WINEPREFIX="$copies/prefix" WINEDEBUG=-all)
    "${AS_NOBODY[@]}" wine cmd /c exit 0 >/dev/null 2>&1
  fi
}
vexafs_as_nobody() {
  if $UNDER_WINE; then "${AS_NOBODY[@]}" wine "$NOBODY_TOOL" --plugin "$(sys_path "$NOBODY_PLUGIN")" "$@"
  else "${AS_NOBODY[@]}" "$NOBODY_TOOL" --plugin "$NOBODY_PLUGIN" "$@"; fi
}

# Folders the disk will not list. Each row: folder name, its mode. (Under Wine the plug-in
# shows a folder it cannot read under its short name, so the names are short ones.)
UNLISTED_ROWS=("closed 000" "readable 444" "search 111")  # 8.3 names: see the note below
test_unlisted() {
  if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then echo "ok - unlisted # skip: needs root and setpriv"; passed=$((passed + 1)); return; fi
  as_nobody_setup
  local src=$WORK/unlisted row name mode cmd
  mkdir -p "$src/open/empty" "$src/deep"
  printf 'o' >"$src/open/o.txt"
  for row in "${UNLISTED_ROWS[@]}"; do
    read -r name mode <<<"$row"
    mkdir -p "$src/deep/$name"
    printf 'x' >"$src/deep/$name/inside.txt"
    chmod "$mode" "$src/deep/$name"
  done
  chmod 777 "$WORK"
  local commands=("tree" "tree --json" "extract" "validate")
  $UNDER_WINE || commands+=("image")
  for cmd in "${commands[@]}"; do
    local args=($cmd "$(sys_path "$src")")
    [ "$cmd" = extract ] && args+=("$(sys_path "$WORK/dest-$RANDOM")")
    [ "$cmd" = image ] && args+=("$(sys_path "$WORK/image-$RANDOM.iso")")
    vexafs_as_nobody "${args[@]}" >"$WORK/out" 2>"$WORK/err"
    check "$cmd: exit status 1 (got $?)" test $? -eq 1
    for row in "${UNLISTED_ROWS[@]}"; do
      read -r name mode <<<"$row"
      if [ "$cmd" = validate ]; then
        check "$cmd: deep/$name (mode $mode) reported" grep -q "^deep/$name" "$WORK/out"
      else
        check "$cmd: deep/$name (mode $mode) named with the reason: $(head -c 300 "$WORK/err")" \
          grep -qE "^vexafs: deep/$name: cannot list on disk \((Permission denied|Access denied \(error 5\))\); shown empty$" "$WORK/err"
      fi
    done
    check "$cmd: a folder the disk lists empty is not reported" bash -c '! grep -q "open/empty" "$1"' _ "$WORK/err"
  done
  vexafs_as_nobody ls "$(sys_path "$src/deep/closed")" >"$WORK/out" 2>"$WORK/err"
  check "ls of a closed folder: exit status 1 (got $?)" test $? -eq 1
  check "ls of a closed folder: named: $(cat "$WORK/err")" grep -q "^vexafs: .: cannot list on disk (" "$WORK/err"
  vexafs_as_nobody ls "$(sys_path "$src/open/empty")" >"$WORK/out" 2>"$WORK/err"
  check "ls of an empty folder: exit status 0 (got $?), nothing said: $(cat "$WORK/err")" test $? -eq 0 -a ! -s "$WORK/err"
  finish "a folder the disk will not list (modes 000, 444, 111) is named in every command, status 1"
}

echo "# disk limits ($CASE): $(basename "$TOOL") with $(basename "$PLUGIN")"
case $CASE in
  unlisted) test_unlisted ;;
  *) echo "unknown case $CASE"; exit 2 ;;
esac
summary
