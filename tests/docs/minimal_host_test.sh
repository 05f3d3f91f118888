#!/usr/bin/env bash
# The example host of the host contract walks a fixture whole: every folder and file listed
# once, at its depth, each file's size as on disk and every byte of it delivered by its file
# handle (a file larger than the host's read buffer, an empty file, an empty folder).
# Usage: minimal_host_test.sh HOST PLUGIN [RUNNER]
set -u
HOST=$1 PLUGIN=$2 RUNNER=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/sub/deeper" "$tree/empty"
printf 'hello\n' >"$tree/a.txt"
: >"$tree/zero"
head -c 200000 /dev/urandom >"$tree/sub/big.bin"
printf 'x' >"$tree/sub/deeper/one"

path() { if [ -n "$RUNNER" ]; then printf 'Z:%s' "${1//\//\\}"; else printf '%s' "$1"; fi; }
output=$($RUNNER "$HOST" "$(path "$PLUGIN")" "$(path "$tree")" | tr -d '\r')
status=$?
[ "$status" = 0 ] || { echo "not ok - the host exited with $status: $output"; exit 1; }

# What the disk holds, in the host's form without order: depth, kind, sizes, name.
expected=$(cd "$tree" && find . -mindepth 1 -printf '%d %y %s %f\n' |
  awk '{ d = $1 - 1; if ($2 == "d") print d, "d", $4; else print d, "f", $3, $3, $4 }' | sort)
shown=$(sed -n '2,$p' <<<"$output" |
  awk '{ match($0, /^ */); d = RLENGTH / 2; $0 = substr($0, RLENGTH + 1); print d, $0 }' | sort)
failed=0
[ "$(head -1 <<<"$output")" = "plug-in: VexaFS Harddisk Importer" ] || { echo "not ok - identity: $(head -1 <<<"$output")"; failed=1; }
if [ "$shown" != "$expected" ]; then
  echo "not ok - the walk differs from the disk:"
  diff <(echo "$expected") <(echo "$shown")
  failed=1
fi
[ "$failed" = 0 ] && echo "ok - the example host walked and read the whole tree"
exit $failed
