#!/usr/bin/env bash
# A slow share, natively: every call of the layer that reaches the disk waits WAIT_US
# microseconds (default 200; the layer's VEXA_CALL_WAIT_US), as a round trip to a network share
# would. Under that wait, alternated with the floor walker (bench_win32_floor_walker on the same
# layer, waiting alike): `tree` and a host's walk against the walker, `extract` against the
# walker reading every file (vexafs_peers.sh prints medians, spreads, ratios). Then the calls
# that waited, per folder and per file, of each command and of the floor: counted with strace
# (each wait is one clock_nanosleep) on two generated trees of FOLDERS folders, one with FILES
# files per folder and one with twice as many; the difference gives the calls per file, the rest
# the calls per folder.
#
# Usage: vexafs_slow_share.sh TOOL PLUGIN FLOOR_WALKER HOST_WALK
#   TREES (default /usr/share/doc), ROUNDS (default 5), WAIT_US, FOLDERS (100), FILES (10)
set -u
TOOL=$1 PLUGIN=$2 FLOOR=$3 HOST_WALK=$4
WAIT_US=${WAIT_US:-200}
FOLDERS=${FOLDERS:-100}
FILES=${FILES:-10}
HERE=$(cd "$(dirname "$0")" && pwd)
command -v strace >/dev/null || { echo "needs strace" >&2; exit 2; }
WORK=$(mktemp -d /tmp/vexafs-share.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

echo "slow share: every call that reaches the disk waits ${WAIT_US} us"
VEXA_CALL_WAIT_US=$WAIT_US VEXAFS_FLOOR=$FLOOR VEXAFS_HOST_WALK=$HOST_WALK \
  TREES=${TREES:-/usr/share/doc} COMMANDS="floor floor-walk floor-extract" ROUNDS=${ROUNDS:-5} \
  bash "$HERE/vexafs_peers.sh" "$TOOL" "$PLUGIN"

# make_tree ROOT PER_FOLDER: FOLDERS folders of PER_FOLDER files of 100 bytes.
make_tree() {
  local folder i
  for ((folder = 0; folder < FOLDERS; folder++)); do
    mkdir -p "$1/d$folder"
    for ((i = 0; i < $2; i++)); do head -c 100 /dev/zero >"$1/d$folder/f$i"; done
  done
}
make_tree "$WORK/a" "$FILES"
make_tree "$WORK/b" $((2 * FILES))

# waits NAME COMMAND...: the calls that waited in one run (clock_nanosleep, all threads).
waits() {
  rm -rf "$WORK/out"
  VEXA_CALL_WAIT_US=$WAIT_US strace -f -c -e trace=clock_nanosleep -o "$WORK/strace" "$@" >/dev/null 2>&1
  awk '$NF == "clock_nanosleep" { print $4 }' "$WORK/strace"
}

# row LABEL COMMAND_WITH_TREE_AS_@: the calls per folder and per file on the two trees.
row() {
  local label=$1; shift
  local a b
  a=$(waits "${@//@/$WORK/a}")
  b=$(waits "${@//@/$WORK/b}")
  awk -v label="$label" -v a="${a:-0}" -v b="${b:-0}" -v folders="$FOLDERS" -v files="$FILES" 'BEGIN {
    per_file = (b - a) / (folders * files)
    per_folder = (a - per_file * folders * files) / folders
    printf "  %-34s %9.2f %9.2f   (%d and %d calls)\n", label, per_folder, per_file, a, b }'
}

echo "calls that waited, $FOLDERS folders of $FILES and of $((2 * FILES)) files of 100 bytes"
printf '  %-34s %9s %9s\n' "command" "/folder" "/file"
row "tree" "$TOOL" --plugin "$PLUGIN" tree @
row "host walk" "$HOST_WALK" walk @
row "floor walker" "$FLOOR" @ "$WORK/floor.txt"
row "extract" "$TOOL" --plugin "$PLUGIN" extract @ "$WORK/out"
row "validate" "$TOOL" --plugin "$PLUGIN" validate @
row "floor walker reading every file" "$FLOOR" @ "$WORK/floor.txt" --read
