#!/usr/bin/env bash
# Tests of `vexafs image`, checked with readers that share no code with the tool: bsdtar (its
# own ISO 9660 and Rock Ridge reader) and isoinfo (for the Joliet tree).
# Usage: vexafs_image.sh CASE TOOL PLUGIN [RUNNER]   (RUNNER: the Wine runner for .exe tools)
# CASE: tree, zones, joliet, large, failures, interrupt, special, usage, colons, loop, refused (Windows
# build).
# Prints one line per check group and "N passed, N failed"; exits 1 on a failure and 77
# when the case cannot run here (the reason is printed).
set -u

CASE=$1
TOOL=$2
PLUGIN=$3
RUNNER=${4:-}

WORK=$(mktemp -d /tmp/vexafs-image.XXXXXX)
trap 'chmod -R u+rwX "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
SRC=$WORK/source
IMAGE=$WORK/out/image.iso
mkdir -p "$SRC" "$WORK/out"

passed=0
failed=0
problems=()
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if ! "$@"; then problems+=("$what"); fi
}
finish() {  # finish GROUP
  if [ ${#problems[@]} -eq 0 ]; then passed=$((passed + 1)); echo "ok - $1"
  else failed=$((failed + 1)); echo "not ok - $1"; printf '    %s\n' "${problems[@]}"; fi
  problems=()
}
skip() { echo "skip: $1"; exit 77; }
done_all() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit $?
}

vexafs() {
  if [ -n "$RUNNER" ]; then "$RUNNER" "$TOOL" --plugin "$PLUGIN" "$@"
  else "$TOOL" --plugin "$PLUGIN" "$@"; fi
}
# image ARGS...: runs the image command; RC, and its standard error in $WORK/err.
image() { vexafs image "$@" > "$WORK/log" 2> "$WORK/err"; RC=$?; }
has_line() { grep -qF -- "$2" "$1" || { echo "    no '$2' in $(basename "$1"):"; sed 's/^/      /' "$1" | head -20; false; }; }

# Whole-second modification times, and other access times for files, so that the image's second-resolution records can hold them exactly;
# folders last, after their children are made.
stamp_tree() {
  local i=0 f
  while IFS= read -r -d '' f; do
    case $((i % 3)) in
      0) touch -h -d "2021-07-14 13:45:$((10 + i % 40))" "$f" ;;   # summer: daylight saving
      1) touch -h -d "2019-01-20 06:07:$((10 + i % 40))" "$f" ;;   # winter
      2) touch -h -d "2024-03-31 03:30:$((10 + i % 40))" "$f" ;;   # just after the spring change
    esac
    [ -d "$f" ] || touch -h -a -d "2022-11-05 10:20:$((i % 50))" "$f"  # an access time of its own
    i=$((i + 1))
  done < <(find "$SRC" -depth -print0)
}

# bsdtar's own listing of a tree or an image: type, size (files) and modification instant.
listing() {
  bsdtar -c --format=mtree --options='!all,type,size,time' -f - "$@" |
    sed -E '/type=dir/s/ size=[0-9]+//' | LC_ALL=C sort
}
same_listing() {
  listing -C "$SRC" . > "$WORK/disk.mtree"
  listing "@$IMAGE" > "$WORK/image.mtree"
  diff "$WORK/disk.mtree" "$WORK/image.mtree" > "$WORK/listing.diff" ||
    { echo "    listings differ (disk <, image >):"; head -20 "$WORK/listing.diff" | sed 's/^/      /'; false; }
}
extracts_same() {
  rm -rf "$WORK/copy"; mkdir "$WORK/copy"
  bsdtar -x -f "$IMAGE" -C "$WORK/copy" &&
    (cd "$WORK/copy" && find . -type f -printf '%p %A@\n' | LC_ALL=C sort) > "$WORK/copy.atimes" &&
    diff -r "$SRC" "$WORK/copy" > "$WORK/copy.diff" ||
    { echo "    the extracted copy differs:"; head -20 "$WORK/copy.diff" | sed 's/^/      /'; false; }
}

case $CASE in
tree)
  mkdir -p "$SRC/docs/deep/deeper/deepest" "$SRC/empty folder" "$SRC/ünïcode/日本語" "$SRC/1/2/3/4/5/6/7/8/9/10"
  printf 'below eight levels' > "$SRC/1/2/3/4/5/6/7/8/9/10/leaf.txt"
  printf 'alpha\n' > "$SRC/a.txt"
  : > "$SRC/zero"
  head -c 5000000 /dev/urandom > "$SRC/docs/big.bin"
  seq 1 20000 > "$SRC/docs/deep/numbers.txt"
  printf 'end' > "$SRC/docs/deep/deeper/deepest/end.txt"
  printf 'unicode' > "$SRC/ünïcode/naïve café.txt"
  printf 'cjk' > "$SRC/ünïcode/日本語/ファイル.txt"
  printf 'astral' > "$SRC/emoji 😀 𝄞.txt"
  printf 'spaces' > "$SRC/ with  spaces .txt"
  printf 'hidden' > "$SRC/.hidden"
  stamp_tree
  (cd "$SRC" && find . -type f -printf '%p %A@\n' | LC_ALL=C sort) > "$WORK/disk.atimes"
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  check "no note or failure expected: $(grep '^vexafs:' "$WORK/err")" bash -c "! grep -q '^vexafs:' '$WORK/err'"
  finish "image of a generated tree is written"
  check "bsdtar extracts it and diff -r finds no difference" extracts_same
  finish "bsdtar extracts exactly the folder's content"
  # (The copy's access times are taken before diff -r reads it.)
  check "access times as on disk before the image: $(diff "$WORK/disk.atimes" "$WORK/copy.atimes" | head -4)" \
    cmp -s "$WORK/disk.atimes" "$WORK/copy.atimes"
  finish "Rock Ridge keeps the access times"
  check "bsdtar lists each entry with its size and modification instant as on disk (TZ=$TZ)" same_listing
  finish "stamps in summer and winter, sizes"
  ls "$WORK/out" > "$WORK/out.list"
  check "only the image is left beside it" test "$(cat "$WORK/out.list")" = image.iso
  finish "no temporary file is left"
  image --volume-id 'DISC_2021' "$SRC" "$IMAGE"
  isoinfo -d -i "$IMAGE" > "$WORK/pvd" 2>&1
  check "volume id" has_line "$WORK/pvd" "Volume id: DISC_2021"
  finish "--volume-id names the volume"
  image --no-joliet --no-rock-ridge "$SRC" "$IMAGE"
  isoinfo -d -i "$IMAGE" > "$WORK/pvd" 2>&1
  check "exit status $RC, expected 0" test "$RC" -eq 0
  check "no Joliet: $(grep -i joliet "$WORK/pvd")" bash -c "! grep -qi 'Joliet with UCS level' '$WORK/pvd'"
  check "no Rock Ridge: $(grep -i 'rock ridge' "$WORK/pvd")" bash -c "! grep -qi 'Rock Ridge signatures' '$WORK/pvd'"
  finish "--no-joliet and --no-rock-ridge leave those trees out"
  ;;
zones)
  # The host's records hold local time; in zones whose offset is not a whole number of hours
  # the image must still record each instant exactly, in both seasons.
  mkdir -p "$SRC/sub"
  for f in a b c sub/d sub/e; do printf '%s' "$f" > "$SRC/$f"; done
  for zone in UTC0 CET-1CEST,M3.5.0,M10.5.0/3 IST-5:30 NPT-5:45 ACST-9:30ACDT,M10.1.0,M4.1.0/3 \
              NST3:30NDT,M3.2.0,M11.1.0; do
    stamp_tree  # (again: diff -r of the last round read the files)
    (cd "$SRC" && find . -type f -printf '%p %A@\n' | LC_ALL=C sort) > "$WORK/disk.atimes"
    TZ=$zone image "$SRC" "$IMAGE"
    check "TZ=$zone: exit status $RC, expected 0" test "$RC" -eq 0
    check "TZ=$zone: bsdtar lists every modification instant as on disk" same_listing
    check "TZ=$zone: bsdtar extracts the same content" extracts_same
    check "TZ=$zone: access times: $(diff "$WORK/disk.atimes" "$WORK/copy.atimes" | head -4)" \
      cmp -s "$WORK/disk.atimes" "$WORK/copy.atimes"
  done
  finish "stamps in summer and winter read back exactly in zones with half- and quarter-hour offsets"
  ;;
joliet)
  long=$(printf 'L%.0s' $(seq 70))
  mkdir -p "$SRC/folder" "$SRC/$(printf 'D%.0s' $(seq 70))"
  printf 1 > "$SRC/plain.txt"
  printf 2 > "$SRC/semi;colon.txt"
  printf 3 > "$SRC/folder/x😀y.txt"
  printf 4 > "$SRC/$long.txt"
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  isoinfo -l -J -i "$IMAGE" > "$WORK/joliet" 2>&1
  # Joliet's names as isoinfo prints them: ';' and the other forbidden characters become
  # '_', each UTF-16 unit outside Latin-1 '_', a long name keeps 64 characters.
  while IFS='|' read -r listed why; do
    check "Joliet name $listed ($why)" grep -qE " $listed *\$" "$WORK/joliet"
  done <<EOF
plain\.txt;1|kept
semi_colon\.txt;1|';' replaced
x__y\.txt;1|non-BMP character as a surrogate pair
${long:0:61}\.txt;1|shortened to 64, extension kept
$(printf 'D%.0s' $(seq 64))|folder shortened to 64
EOF
  finish "isoinfo -l -J lists the Joliet tree with the expected names"
  check "note for the ';' name" has_line "$WORK/err" 'semi;colon.txt: Joliet writes it as "semi_colon.txt"'
  check "note for the long name" has_line "$WORK/err" "$long.txt: Joliet shortens it (74 characters"
  check "no note for a name Joliet keeps" bash -c "! grep -q 'note: plain.txt' '$WORK/err'"
  check "no note for the non-BMP name" bash -c "! grep -q 'note: folder/x😀y' '$WORK/err'"
  finish "names Joliet shortens or changes are listed as notes"
  check "Rock Ridge keeps the full names" extracts_same
  finish "bsdtar extracts the full names"
  ;;
large)
  # A sparse file just over 4 GiB: the image needs ISO level 3 (several extents). Reading
  # it back costs disk only for bsdtar's copy; the image itself is written sparse.
  free_kib=$(df -Pk "$WORK" | awk 'NR == 2 {print $4}')
  [ "$free_kib" -ge $((10 * 1024 * 1024)) ] ||
    skip "the >4 GiB file needs 10 GiB free beside $WORK; $((free_kib / 1024)) MiB are"
  big=$SRC/over-4GiB.bin
  truncate -s $((4 * 1024 * 1024 * 1024 + 4096 + 7)) "$big"
  printf 'start' | dd of="$big" conv=notrunc status=none
  printf 'end' | dd of="$big" bs=1 seek=$((4 * 1024 * 1024 * 1024 + 4096 + 4)) conv=notrunc status=none
  printf small > "$SRC/small.txt"
  stamp_tree
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  finish "image with a file over 4 GiB is written"
  check "bsdtar lists the size and time as on disk" same_listing
  check "the content reads back the same" bash -c "bsdtar -x -O -f '$IMAGE' over-4GiB.bin | cmp - '$big'"
  finish "the file over 4 GiB is kept whole"
  used_kib=$(du -k "$IMAGE" | cut -f1)
  check "the image takes $used_kib KiB on disk, expected a sparse file" test "$used_kib" -lt $((64 * 1024))
  finish "zeros are left as holes in the image"
  ;;
failures)
  # The reference plug-in is told to fail: an open, a read, and a size it misreports.
  mkdir -p "$SRC/sub"
  printf 'fine' > "$SRC/fine.txt"
  printf 'cannot open' > "$SRC/sub/closed.txt"
  head -c 300000 /dev/urandom > "$SRC/unreadable.bin"
  printf 'twelve bytes' > "$SRC/longer.txt"
  VEXAFS_REFERENCE_FAULTS="open=sub/closed.txt,read=unreadable.bin,size=longer.txt" image "$SRC" "$IMAGE"
  check "exit status $RC, expected 1 (incomplete)" test "$RC" -eq 1
  check "open failure with its status" has_line "$WORK/err" "sub/closed.txt: cannot open through the plug-in: status 3 (failed)"
  check "read failure with its status" has_line "$WORK/err" "unreadable.bin: read through the plug-in failed at byte 0: status 11 (sharing violation)"
  check "short delivery" has_line "$WORK/err" "longer.txt: the plug-in delivered 12 of 13 bytes"
  check "the clean file is not reported" bash -c "! grep -q '^vexafs: fine.txt' '$WORK/err'"
  check "summary names the image incomplete" has_line "$WORK/err" "written, but incomplete: 3 problems"
  finish "each failing entry is reported with its status; exit 1"
  bsdtar -x -f "$IMAGE" -C "$WORK/out" 2>/dev/null
  check "the clean file is whole" cmp "$SRC/fine.txt" "$WORK/out/fine.txt"
  check "the failed file keeps its size, zeros" cmp <(head -c 11 /dev/zero) "$WORK/out/sub/closed.txt"
  finish "the incomplete image still holds every entry at its reported size"
  ;;
hostile)
  # The reference plug-in reports names that lead out of their folder: none reaches the image.
  VEXAFS_REFERENCE_HOSTILE=1 image "$SRC" "$IMAGE"
  check "exit status $RC, expected 1 (incomplete)" test "$RC" -eq 1
  for name in '' '.' '..' '../escape.txt' '/abs-escape.txt' 'sub/../../up.txt' '..\\bs-escape.txt'; do
    check "refusal of '$name' reported" has_line "$WORK/err" "vexafs: unsafe name \"$name\" in the root ("
  done
  check "'.' and '..' refused with everything below them" \
    test "$(grep -c 'left out of the image, with everything below it' "$WORK/err")" -eq 2
  check "no raw control character on standard error" bash -c "! grep -q \$'\\033' '$WORK/err'"
  finish "unsafe names are refused per entry, shown escaped; exit 1"
  bsdtar -x -f "$IMAGE" -C "$WORK/out" 2>/dev/null
  (cd "$WORK/out" && find . -mindepth 1 ! -name image.iso -printf '%P %y\n' | LC_ALL=C sort) > "$WORK/held"
  printf '%s\n' $'\033[31mred\033[0m.txt f' 'a:b.txt f' $'new\nline.txt f' 'ok.txt f' 'okdir d' 'okdir/inner.txt f' |
    LC_ALL=C sort > "$WORK/expected"
  check "the image holds exactly the safe entries: $(diff "$WORK/expected" "$WORK/held" | head -6)" \
    cmp -s "$WORK/expected" "$WORK/held"
  finish "only the safe entries are in the image"
  ;;
interrupt)
  truncate -s $((3 * 1024 * 1024 * 1024)) "$SRC/large.bin"
  "$TOOL" --plugin "$PLUGIN" image "$SRC" "$IMAGE" > /dev/null 2> "$WORK/err" &
  pid=$!
  for _ in $(seq 200); do
    compgen -G "$WORK/out/image.iso.vexafs-*.part" > /dev/null && break
    sleep 0.05
  done
  kill -INT $pid
  wait $pid; RC=$?
  check "exit status $RC, expected 130" test "$RC" -eq 130
  check "nothing under the final name" test ! -e "$IMAGE"
  check "no temporary file left: $(ls "$WORK/out")" test -z "$(ls "$WORK/out")"
  finish "an interrupted image leaves nothing behind"
  ;;
special)
  # A named pipe: a plug-in that opened it would wait for a writer forever. The plug-in
  # refuses it at once (reported, exit 1); the timeout only keeps a regression from hanging.
  printf x > "$SRC/a"
  mkfifo "$SRC/pipe"
  timeout -k 10 --preserve-status -s INT 20 "$TOOL" --plugin "$PLUGIN" image "$SRC" "$IMAGE" > /dev/null 2> "$WORK/err"
  RC=$?
  check "exit status $RC, expected 1 (refused)" test "$RC" -eq 1
  check "the pipe is reported" has_line "$WORK/err" "pipe: cannot open through the plug-in: status 3"
  check "the image is in place" test -s "$IMAGE"
  check "no temporary file left: $(ls "$WORK/out")" bash -c "! ls '$WORK/out' | grep -q part"
  finish "a special file never hangs the image"
  ;;
usage)
  printf x > "$SRC/a"
  image "$SRC"
  check "no OUT: exit status $RC, expected 2" test "$RC" -eq 2
  image "$SRC" "$SRC/inside.iso"
  check "OUT inside FOLDER: exit status $RC, expected 2" test "$RC" -eq 2
  check "OUT inside FOLDER: reason" has_line "$WORK/err" "the image would be written into the folder it shows"
  check "OUT inside FOLDER: nothing written there" test "$(ls "$SRC")" = a
  image "$WORK/missing" "$IMAGE"
  check "missing folder: exit status $RC, expected 1" test "$RC" -eq 1
  check "missing folder: no image" test ! -e "$IMAGE"
  finish "usage errors exit 2, a folder that cannot be mounted 1"
  ;;
colons)
  # Names with ':' reach the host in the layer's private-use form; the tool converts them
  # back to the disk's bytes.
  printf 1 > "$SRC/a:b c.txt"
  mkdir "$SRC/12:30"
  printf 2 > "$SRC/12:30/x:y"
  stamp_tree
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  check "bsdtar extracts it and diff -r finds no difference" extracts_same
  isoinfo -l -J -i "$IMAGE" > "$WORK/joliet" 2>&1
  check "Joliet writes ':' as '_'" grep -qE ' a_b c\.txt;1 *$' "$WORK/joliet"
  finish "names with ':' are kept"
  ;;
loop)
  # A folder link to an ancestor: the plug-in lists it once, as an empty folder.
  mkdir -p "$SRC/sub/inner"
  printf x > "$SRC/sub/inner/file"
  ln -s .. "$SRC/sub/inner/up"
  timeout 120 "$TOOL" --plugin "$PLUGIN" image "$SRC" "$IMAGE" > /dev/null 2> "$WORK/err"; RC=$?
  check "exit status $RC, expected 0 (124: did not end)" test "$RC" -eq 0
  bsdtar -t -f "$IMAGE" > "$WORK/list" 2>&1
  check "the loop is listed once" test "$(grep -c 'sub/inner/up' "$WORK/list")" -eq 1
  check "the loop is empty" has_line "$WORK/list" "./sub/inner/up"
  finish "a link loop is listed once, empty"
  ;;
refused)
  printf x > "$SRC/a"
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 2" test "$RC" -eq 2
  check "says why" has_line "$WORK/err" "this build cannot write images"
  check "no image" test ! -e "$IMAGE"
  finish "the Windows build refuses image"
  ;;
*) echo "unknown case $CASE"; exit 2 ;;
esac
done_all
