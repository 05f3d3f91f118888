#!/usr/bin/env bash
# `vexafs image` against `xorriso -as mkisofs -R -J -o` of the same folder: the two run
# alternately, ROUNDS times each, on a warm tree. Prints per tool the median wall time with
# its spread (fastest to slowest) and the median peak resident memory, and the ratio of the
# median times (goal: vexafs at most 1.1 times xorriso).
# With PEER=cp the other tool is `cp -r` of the folder, and the default folders are two
# generated wide ones: 20,000 small files in one folder, named file-00001.txt ... and
# file-with-a-longer-name-00001.txt ... (goal: at most 1.5 times cp -r).
# With PEER=cp-rL the other tool is `cp -rL` (links followed, as the plug-in follows them):
# reading and writing every byte once, the floor of an image (default folder: /usr/share;
# goal: at most 1.2 times cp -rL).
# TASKSET (e.g. "taskset -c 6,7") pins both tools to the same cores.
# Usage: [PEER=xorriso|cp|cp-rL] vexafs_image_speed.sh TOOL PLUGIN [FOLDER...]   (default,
# xorriso: /usr/share and a generated tree of 3000 small, 60 medium and 4 large files)
set -u
TOOL=$1
PLUGIN=$2
shift 2
ROUNDS=${ROUNDS:-5}
PEER=${PEER:-xorriso}
[ "$PEER" != xorriso ] || command -v xorriso > /dev/null || { echo "xorriso is not installed (Debian package xorriso)"; exit 1; }

WORK=$(mktemp -d /tmp/vexafs-image-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

make_tree() {
  local tree=$WORK/tree i
  mkdir -p "$tree/small" "$tree/medium" "$tree/large"
  for ((i = 0; i < 3000; i++)); do
    mkdir -p "$tree/small/$((i % 40))"
    head -c $((512 + (i * 7919) % 65536)) /dev/urandom > "$tree/small/$((i % 40))/f$i"
  done
  for ((i = 0; i < 60; i++)); do head -c 1048576 /dev/urandom > "$tree/medium/m$i"; done
  for ((i = 0; i < 4; i++)); do head -c 134217728 /dev/urandom > "$tree/large/l$i"; done
  echo "$tree"
}

# make_wide PATTERN: a folder of 20,000 files of 100 bytes named by the printf PATTERN.
make_wide() {
  local tree=$WORK/wide-${1%%%*} i
  mkdir -p "$tree"
  for ((i = 1; i <= 20000; i++)); do printf '%0100d' "$i" > "$tree/$(printf "$1" "$i")"; done
  echo "$tree"
}

# measure NAME COMMAND...: appends "seconds kib" of one run to $WORK/NAME.
measure() {
  local name=$1; shift
  rm -f "$WORK/out.iso"
  # shellcheck disable=SC2086
  /usr/bin/time -f '%e %M' -o "$WORK/time" ${TASKSET:-} "$@" > /dev/null 2>&1
  cat "$WORK/time" >> "$WORK/$name"
}

# median NAME COLUMN: the median of one column of $WORK/NAME (1: seconds, 2: KiB).
median() { sort -n -k "$2" "$WORK/$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }
# summary NAME: "median s (fastest-slowest s)  median peak RSS MiB".
summary() {
  sort -n "$WORK/$1" | awk -v m="$(median "$1" 2)" '{ t[NR] = $1 } END {
    printf "%7.2f s (%.2f-%.2f)  peak RSS %4.0f MiB", t[int((NR + 1) / 2)], t[1], t[NR], m / 1024 }'
}

folders=("$@")
if [ ${#folders[@]} -eq 0 ] && [ "$PEER" = cp ]; then
  folders=("$(make_wide 'file-%05d.txt')" "$(make_wide 'file-with-a-longer-name-%05d.txt')")
elif [ ${#folders[@]} -eq 0 ] && [ "$PEER" = cp-rL ]; then
  folders=(/usr/share)
elif [ ${#folders[@]} -eq 0 ]; then
  folders=(/usr/share "$(make_tree)")
fi
for folder in "${folders[@]}"; do
  files=$(find "$folder" -type f 2>/dev/null | wc -l)
  bytes=$(du -sb "$folder" 2>/dev/null | cut -f1)
  find "$folder" -type f -exec cat {} + > /dev/null 2>&1  # warm the page cache
  rm -f "$WORK/vexafs" "$WORK/$PEER"
  for ((round = 0; round < ROUNDS; round++)); do
    measure vexafs "$TOOL" --plugin "$PLUGIN" image "$folder" "$WORK/out.iso"
    vexafs_size=$(stat -c %s "$WORK/out.iso" 2>/dev/null || echo 0)
    if [ "$PEER" = cp ] || [ "$PEER" = cp-rL ]; then
      rm -rf "$WORK/copy"
      flags=-r
      [ "$PEER" = cp-rL ] && flags=-rL
      measure "$PEER" cp "$flags" "$folder" "$WORK/copy"
      peer_size=$(du -sb "$WORK/copy" | cut -f1)
    else
      measure xorriso xorriso -as mkisofs -R -J -o "$WORK/out.iso" "$folder"
      peer_size=$(stat -c %s "$WORK/out.iso" 2>/dev/null || echo 0)
    fi
  done
  echo "$folder: $files files, $((bytes / 1048576)) MiB; $ROUNDS alternating rounds, warm"
  printf '  %-8s %s  output %d MiB\n' vexafs "$(summary vexafs)" $((vexafs_size / 1048576)) \
    "$PEER" "$(summary "$PEER")" $((peer_size / 1048576))
  goal=1.1
  [ "$PEER" = cp ] && goal=1.5
  [ "$PEER" = cp-rL ] && goal=1.2
  awk -v v="$(median vexafs 1)" -v x="$(median "$PEER" 1)" -v p="$PEER" -v g="$goal" \
    'BEGIN { printf "  median time vexafs / %s = %.2f (goal <= %s)\n", p, v / x, g }'
done
