#!/usr/bin/env bash
# Tests of `vexafs image`, checked with readers that share no code with the tool: bsdtar (its
# own ISO 9660 and Rock Ridge reader), isoinfo (the descriptors, the ISO 9660 and Joliet
# trees), 7-Zip (the Joliet tree, as Windows reads it), xorriso (Rock Ridge, checksums) and
# libcdio's iso-info.
# Usage: vexafs_image.sh CASE TOOL PLUGIN [RUNNER]   (RUNNER: the Wine runner for .exe tools)
# CASE: tree, zones, volume, md5, modes, joliet, windows, collisions, deep, latin1, large, failures, interrupt, special, usage, colons, pipes, reproducible, stamps, links, loop, refused (Windows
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

# 7-Zip's program: 7zz in Debian 12's package 7zip, also 7z in later ones.
SEVEN_ZIP=$(command -v 7zz || command -v 7z || echo 7zz)

vexafs() {
  if [ -n "$RUNNER" ]; then "$RUNNER" "$TOOL" --plugin "$PLUGIN" "$@"
  else "$TOOL" --plugin "$PLUGIN" "$@"; fi
}
# image ARGS...: runs the image command; RC, and its standard error in $WORK/err.
image() { vexafs image "$@" > "$WORK/log" 2> "$WORK/err"; RC=$?; }
# The application id of the Joliet volume descriptor (type 2, from sector 16; 128 bytes of
# UCS-2 at offset 574).
joliet_application_id() {
  python3 -c 'import sys
image = open(sys.argv[1], "rb")
for sector in range(16, 32):
    image.seek(sector * 2048)
    descriptor = image.read(2048)
    if descriptor[0] == 2 and descriptor[1:6] == b"CD001":
        print(descriptor[574:702].decode("utf-16-be").rstrip())
        break' "$1"
}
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
same_listing() { same_listing_of "$IMAGE"; }
same_listing_of() {
  listing -C "$SRC" . > "$WORK/disk.mtree"
  listing "@$1" > "$WORK/image.mtree"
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

# The Joliet descriptor's volume name (16 UTF-16BE characters at byte 40), as UTF-8.
joliet_volume() {
  local n
  for n in $(seq 16 31); do
    if [ "$(dd if="$IMAGE" bs=2048 skip="$n" count=1 status=none | head -c 1 | od -An -tu1 | tr -d ' ')" = 2 ]; then
      dd if="$IMAGE" bs=2048 skip="$n" count=1 status=none | dd bs=1 skip=40 count=32 status=none |
        iconv -f UTF-16BE -t UTF-8 | tr -d '\0' | sed 's/ *$//'
      return
    fi
  done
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
  check "the characters beyond the Basic Multilingual Plane are noted" has_line "$WORK/err" \
    'note: emoji 😀 𝄞.txt: Joliet holds a character beyond the Basic Multilingual Plane as a UTF-16 pair'
  check "no other note or failure expected: $(grep '^vexafs:' "$WORK/err" | grep -v 'emoji')" \
    bash -c "! grep '^vexafs:' '$WORK/err' | grep -v 'note: emoji' | grep -qvF 'note: $IMAGE: names its readers show otherwise:'"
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
  # ISO 9660 holds upper case only; the Joliet descriptor keeps the text as written.
  check "application id" has_line "$WORK/pvd" "Application id: VEXAFS $VEXA_VERSION"
  check "Joliet application id" test "$(joliet_application_id "$IMAGE")" = "vexafs $VEXA_VERSION"
  finish "--volume-id names the volume; the application is this release"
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
volume)
  # The volume name as each tree holds it: the ISO 9660 descriptor (isoinfo -d, 32 bytes) and
  # the Joliet one (what Windows shows, 16 characters).
  printf x > "$SRC/a"
  image --volume-id "$(printf 'V%.0s' $(seq 42))" "$SRC" "$IMAGE"
  check "42 characters: exit status $RC, expected 2" test "$RC" -eq 2
  check "42 characters: what ISO 9660 holds" has_line "$WORK/err" "(42 bytes, 42 characters) is too long: ISO 9660 holds 32 bytes"
  check "no image" test ! -e "$IMAGE"
  image --volume-id 'My Holiday Photos 2026' "$SRC" "$IMAGE"
  check "22 characters with Joliet: exit status $RC, expected 2" test "$RC" -eq 2
  check "22 characters: what Windows would show" has_line "$WORK/err" 'Joliet 16 characters (Windows would show "My Holiday Photo"'
  finish "an explicit name a tree cannot hold whole is refused with what each tree holds"
  image --no-joliet --volume-id 'My Holiday Photos 2026' "$SRC" "$IMAGE"
  check "without Joliet: exit status $RC, expected 0" test "$RC" -eq 0
  check "ISO 9660 holds it as given" has_line <(isoinfo -d -i "$IMAGE") "Volume id: My Holiday Photos 2026"
  image --volume-id 'Ferien ÄÖÜ 2026' "$SRC" "$IMAGE"
  check "16 characters: exit status $RC, expected 0" test "$RC" -eq 0
  check "ISO 9660 form" has_line <(isoinfo -d -i "$IMAGE") "Volume id: Ferien ÄÖÜ 2026"
  check "Joliet form: '$(joliet_volume)'" test "$(joliet_volume)" = 'Ferien ÄÖÜ 2026'
  check "xorriso reads it" has_line <(xorriso -indev "$IMAGE" -pvd_info 2>&1) "Volume Id    : Ferien ÄÖÜ 2026"
  finish "a name both trees hold is written whole"
  long="$WORK/Photos of the long summer holiday in 2026"
  mkdir "$long" && printf x > "$long/a"
  image "$long" "$IMAGE"
  check "default name: exit status $RC, expected 0" test "$RC" -eq 0
  check "the note shows each tree's form" has_line "$WORK/err" \
    'note: volume name "Photos of the long summer holiday in 2026" is cut to fit: ISO 9660 holds "Photos of the long summer holida", Joliet (what Windows shows) "Photos of the lo"'
  check "ISO 9660 form" has_line <(isoinfo -d -i "$IMAGE") "Volume id: Photos of the long summer holida"
  check "Joliet form: '$(joliet_volume)'" test "$(joliet_volume)" = 'Photos of the lo'
  finish "a name taken from the folder is cut to fit, with a note"
  ;;
md5)
  mkdir "$SRC/sub"
  head -c 300000 /dev/urandom > "$SRC/sub/data.bin"
  printf small > "$SRC/small.txt"
  image --md5 "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  xorriso -md5 on -indev "$IMAGE" -check_md5 FAILURE -- > "$WORK/session" 2>&1
  check "xorriso -check_md5 verifies the session" has_line "$WORK/session" "Ok, session data match recorded md5"
  xorriso -md5 on -indev "$IMAGE" -check_md5_r FAILURE / -- > "$WORK/files" 2>&1
  check "xorriso -check_md5_r verifies each file" has_line "$WORK/files" "File contents and their MD5 checksums match"
  finish "--md5 records checksums xorriso verifies"
  block=$(isoinfo -l -R -i "$IMAGE" | awk '/ data\.bin *$/ {gsub(/\[/, ""); print $(NF-2)}')
  # The byte's complement, so that the image changes whatever the random byte there was.
  offset=$((block * 2048 + 1000))
  held=$(od -An -tu1 -j "$offset" -N1 "$IMAGE" | tr -d ' ')
  printf "\\$(printf '%03o' $((255 - held)))" | dd of="$IMAGE" bs=1 seek="$offset" conv=notrunc status=none
  xorriso -md5 on -indev "$IMAGE" -check_md5 FAILURE -- > "$WORK/session" 2>&1
  check "a changed byte fails the session check" has_line "$WORK/session" "MD5 MISMATCH"
  xorriso -md5 on -indev "$IMAGE" -check_md5_r FAILURE / -- > "$WORK/files" 2>&1
  check "a changed byte fails the file check, naming the file" has_line "$WORK/files" "sub/data.bin"
  finish "a changed image fails the checks"
  image "$SRC" "$IMAGE"
  xorriso -md5 on -indev "$IMAGE" -check_md5 FAILURE -- > "$WORK/session" 2>&1
  check "without --md5 no checksum is recorded" has_line "$WORK/session" "No session MD5 is recorded"
  image --md5 --no-rock-ridge "$SRC" "$IMAGE"
  check "--md5 --no-rock-ridge: exit status $RC, expected 2" test "$RC" -eq 2
  finish "checksums only when asked, and only with Rock Ridge"
  ;;
modes)
  mkdir -p "$SRC/private" "$SRC/open"
  printf '#!/bin/sh\necho ran\n' > "$SRC/run.sh"
  printf ro > "$SRC/read-only.txt"
  printf x > "$SRC/private/secret"
  chmod 755 "$SRC/run.sh"; chmod 444 "$SRC/read-only.txt"; chmod 700 "$SRC/private"; chmod 600 "$SRC/private/secret"
  modes() { bsdtar -tvf "$IMAGE" | awk '{print $1, $NF}' | LC_ALL=C sort; }
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  check "the host's view: $(modes | tr '\n' ' ')" test "$(modes | tr '\n' ' ')" = \
    "-rw-r--r-- ./private/secret -rw-r--r-- ./read-only.txt -rw-r--r-- ./run.sh drwxr-xr-x . drwxr-xr-x ./open drwxr-xr-x ./private "
  finish "by default files are 0644 and folders 0755, as the host sees them"
  image --disk-modes "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  check "the disk's modes: $(modes | tr '\n' ' ')" test "$(modes | tr '\n' ' ')" = \
    "-r--r--r-- ./read-only.txt -rw------- ./private/secret -rwxr-xr-x ./run.sh drwx------ ./private drwxr-xr-x . drwxr-xr-x ./open "
  rm -rf "$WORK/copy"; mkdir "$WORK/copy"; bsdtar -x -f "$IMAGE" -C "$WORK/copy"
  check "the extracted script runs" test "$("$WORK/copy/run.sh")" = ran
  check "xorriso lists the modes" has_line <(xorriso -indev "$IMAGE" -lsl / -- 2>&1) "-r--r--r--"
  finish "--disk-modes keeps executables executable and read-only files read-only"
  ;;
joliet)
  # Joliet as Windows reads it (isoinfo -J and 7-Zip read that tree): long names, no ";1",
  # no dot added; and a note for each name a tree holds differently, naming what it holds.
  # Each file holds its own name, so a note's name can be checked by reading the file.
  long=$(printf 'L%.0s' $(seq 110))
  deep=$SRC/deep
  for i in 1 2 3; do deep="$deep/$(printf 'D%.0s' $(seq 90))$i"; done
  mkdir -p "$SRC/folder" "$SRC/$(printf 'F%.0s' $(seq 70))" "$deep"
  for name in plain.txt noext 'semi;colon.txt' 'a;b.txt' 'a:b.txt' 'a*b.txt' a_b.txt "$long.txt" \
              "bad$(printf '\377')byte.txt" 'folder/x😀y.txt'; do
    printf '%s' "$name" > "$SRC/$name"
  done
  printf deep > "$deep/deep.txt"
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  check "isoinfo -J -x /plain.txt finds the file" test "$(isoinfo -J -x /plain.txt -i "$IMAGE")" = plain.txt
  check "isoinfo -J -x /noext finds the file" test "$(isoinfo -J -x /noext -i "$IMAGE")" = noext
  isoinfo -l -J -i "$IMAGE" > "$WORK/joliet" 2>&1
  check "no ';1' in the Joliet tree" bash -c "! grep -q ';1 *\$' '$WORK/joliet'"
  check "a folder name of 70 characters is kept" grep -qE " $(printf 'F%.0s' $(seq 70)) *\$" "$WORK/joliet"
  check "a name of 114 characters keeps over 100 (the long form), extension included" grep -qE " L{100,}\.txt *\$" "$WORK/joliet"
  finish "the Joliet tree holds long names, without versions or added dots"
  rm -rf "$WORK/seven"; "$SEVEN_ZIP" x -o"$WORK/seven" "$IMAGE" > /dev/null 2>&1
  # Each note "PATH: Joliet holds "NAME"": 7-Zip's file NAME (beside PATH) holds PATH's name.
  grep -oE 'note: [^:]*(:[^:"]*)?: Joliet holds "[^"]*"' "$WORK/err" > "$WORK/notes" || true
  for name in 'semi;colon.txt' 'a;b.txt' 'a:b.txt' 'a*b.txt' a_b.txt "$long.txt"; do
    held=$(grep -F "note: $name: Joliet holds" "$WORK/err" | sed -E 's/.*Joliet holds "([^"]*)".*/\1/')
    check "a note for $name" test -n "$held"
    check "7-Zip's $held holds $name" test "$(cat "$WORK/seven/$held" 2>/dev/null)" = "$name"
  done
  held=$(grep -F 'note: bad\377byte.txt: Joliet holds' "$WORK/err" | sed -E 's/.*Joliet holds "([^"]*)".*/\1/')
  check "a note for the name that is not UTF-8, holding '$held'" test "$(cat "$WORK/seven/$held" 2>/dev/null)" = "bad$(printf '\377')byte.txt"
  check "the notes say Rock Ridge keeps the name" has_line "$WORK/err" 'a;b.txt: Joliet holds "a_b'
  check "... and Rock Ridge does" has_line "$WORK/err" "; Rock Ridge keeps the full name"
  for kept in plain.txt noext; do
    check "no note for $kept" bash -c "! grep -qF 'note: $kept:' '$WORK/err'"
  done
  check "the name beyond the Basic Multilingual Plane is noted for its readers, not as changed" \
    has_line "$WORK/err" 'note: folder/x😀y.txt: Joliet holds a character beyond the Basic Multilingual Plane'
  check "... and Joliet holds it whole" has_line <(isoinfo -J -f -i "$IMAGE" 2>&1) "/folder/x__y.txt"
  check "the Joliet path over 240 characters is noted" has_line "$WORK/err" "its Joliet path has 281 characters, more than Joliet's 240"
  check "7-Zip reaches the deep file" test "$(find "$WORK/seven" -name deep.txt -exec cat {} +)" = deep
  finish "each note names the Joliet name the image holds"
  check "bsdtar extracts the full names (Rock Ridge)" extracts_same
  check "xorriso lists the full names" has_line <(xorriso -indev "$IMAGE" -find / -- 2>/dev/null) "'/a;b.txt'"
  finish "Rock Ridge keeps the full names"
  image --no-rock-ridge "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  check "no note claims Rock Ridge" bash -c "! grep -q 'Rock Ridge keeps' '$WORK/err'"
  iso=$(grep -F 'note: a:b.txt:' "$WORK/err" | sed -E 's/.*ISO 9660 holds "([^"]*)".*/\1/')
  check "the ISO 9660 name a:b.txt has ('$iso') holds it" test "$(isoinfo -x "/$iso;1" -i "$IMAGE")" = a:b.txt
  held=$(grep -F 'note: a:b.txt:' "$WORK/err" | sed -E 's/.*Joliet holds "([^"]*)".*/\1/')
  check "the Joliet name a:b.txt has ('$held') holds it" test "$(isoinfo -J -x "/$held" -i "$IMAGE")" = a:b.txt
  finish "without Rock Ridge the notes give the ISO 9660 and Joliet names"
  ;;
windows)
  # Names the Joliet tree holds exactly that readers cannot show: Windows ignores case and
  # drops trailing dots and spaces (7-Zip its dots), isoinfo shows a pair of UTF-16 units as
  # "__" and libcdio's iso-info cannot list a folder with one. Each noted, with the readers.
  mkdir -p "$SRC/astral"
  printf upper > "$SRC/A.txt"
  printf lower > "$SRC/a.txt"
  printf 'Ä' > "$SRC/ÄB"
  printf 'ä' > "$SRC/äb"
  printf dotted > "$SRC/dot."
  printf plain > "$SRC/dot"
  printf spaced > "$SRC/space "
  printf astral > "$SRC/astral/x😀.txt"
  printf beside > "$SRC/astral/beside.txt"
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  check "a.txt beside A.txt" has_line "$WORK/err" \
    'note: a.txt: Windows cannot tell its Joliet name from "A.txt" in the same folder (it ignores case'
  check "äb beside ÄB" has_line "$WORK/err" 'note: äb: Windows cannot tell its Joliet name from "ÄB" in the same folder'
  check "the trailing dot" has_line "$WORK/err" \
    'note: dot.: Windows drops the trailing dots and spaces of its Joliet name, 7-Zip its dots: they show "dot"; Windows cannot tell its Joliet name from "dot"'
  check "the trailing space" has_line "$WORK/err" 'note: space : Windows drops the trailing dots and spaces of its Joliet name: it shows "space"'
  check "the character beyond the plane" has_line "$WORK/err" \
    'note: astral/x😀.txt: Joliet holds a character beyond the Basic Multilingual Plane as a UTF-16 pair, which isoinfo shows as "__" and libcdio'
  check "the notes say Rock Ridge keeps the names" has_line "$WORK/err" "; Rock Ridge keeps the full name"
  check "the notes name the image first" test "$(grep -m1 'note:' "$WORK/err")" = "vexafs: note: $IMAGE: names its readers show otherwise:"
  check "no note for A.txt, dot or beside.txt" bash -c "! grep -qE 'note: (A.txt|dot|astral/beside.txt):' '$WORK/err'"
  finish "names readers cannot show are noted with the readers"
  isoinfo -J -f -i "$IMAGE" > "$WORK/joliet" 2>&1
  for name in /A.txt /a.txt /dot. /dot '/space ' /astral/x__.txt; do
    check "isoinfo -J lists '$name'" grep -qxF -- "$name" "$WORK/joliet"
  done
  rm -rf "$WORK/seven"; "$SEVEN_ZIP" x -y -o"$WORK/seven" "$IMAGE" > /dev/null 2>&1
  check "7-Zip extracts dot. as dot, over the file dot" bash -c "test ! -e '$WORK/seven/dot.' && test -e '$WORK/seven/dot'"
  iso-info -f "$IMAGE" > "$WORK/iso-info" 2>&1
  check "iso-info cannot convert the pair, as noted" has_line "$WORK/iso-info" "Iconv failed"
  check "... nor list the folder that holds it" bash -c "! grep -q 'beside.txt' '$WORK/iso-info'"
  check "... while it lists the others" has_line "$WORK/iso-info" "/a.txt"
  check "bsdtar extracts every name (Rock Ridge)" extracts_same
  finish "the readers show what the notes say; Rock Ridge keeps every name"
  ;;
collisions)
  # Folder x.y and file x_y are held in ISO 9660 as X_Y and X_Y.;1, which readers without
  # Rock Ridge show as two entries X_Y: the file is renamed (X_0) in the image and noted,
  # where the output can be written over; otherwise the note says why not.
  mkdir -p "$SRC/x.y" "$SRC/a b"
  printf file > "$SRC/x_y"
  printf inside > "$SRC/x.y/in"
  printf other > "$SRC/a_b"
  image --no-rock-ridge --no-joliet "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  check "the rename is noted" has_line "$WORK/err" \
    'note: x_y: ISO 9660 holds "X_0": renamed, since readers without Rock Ridge show "x.y" as "X_Y" too'
  check "the other rename is noted" has_line "$WORK/err" 'note: a_b: ISO 9660 holds "A_0": renamed'
  finish "files whose ISO 9660 name is a folder's are renamed, with a note"
  rm -rf "$WORK/copy"; mkdir "$WORK/copy"
  bsdtar -x -f "$IMAGE" -C "$WORK/copy" 2> "$WORK/bsdtar.err"
  check "bsdtar extracts every entry: $(head -2 "$WORK/bsdtar.err")" test ! -s "$WORK/bsdtar.err"
  check "bsdtar: the renamed file holds x_y" test "$(cat "$WORK/copy/X_0" 2>&1)" = file
  check "bsdtar: the folder holds its file" test "$(cat "$WORK/copy/X_Y/IN" 2>&1)" = inside
  rm -rf "$WORK/seven"; "$SEVEN_ZIP" x -y -o"$WORK/seven" "$IMAGE" > /dev/null 2>&1
  check "7-Zip extracts every entry: status $?" test "$(cat "$WORK/seven/X_0" "$WORK/seven/X_Y/IN" "$WORK/seven/A_0" 2>&1)" = fileinsideother
  check "isoinfo shows five entries of five names" \
    test "$(isoinfo -f -i "$IMAGE" | sed 's/\.\?;1$//' | sort -u | wc -l)" -eq 5
  check "xorriso shows five entries" test "$(xorriso -indev "$IMAGE" -find / -- 2>/dev/null | grep -vc "^'/'$")" -eq 5
  check "iso-info shows the renamed file" has_line <(iso-info -f "$IMAGE" 2>/dev/null) "/x_0"
  finish "readers without Rock Ridge tell every entry apart"
  image "$SRC" "$IMAGE"
  check "with Rock Ridge: the rename is noted" has_line "$WORK/err" 'note: x_y: ISO 9660 holds "X_0": renamed'
  check "with Rock Ridge: bsdtar extracts the full names" extracts_same
  check "with Rock Ridge: isoinfo without it shows the renamed file" has_line <(isoinfo -f -i "$IMAGE") "/X_0.;1"
  finish "with Rock Ridge the ISO 9660 tree is renamed too, the full names kept"
  vexafs image --no-rock-ridge --no-joliet "$SRC" /dev/stdout 2> "$WORK/err" | cat > "$WORK/piped.iso"
  check "into a pipe: renamed too" has_line "$WORK/err" 'note: x_y: ISO 9660 holds "X_0": renamed'
  check "into a pipe: bsdtar reads the renamed file" test "$(bsdtar -x -O -f "$WORK/piped.iso" X_0 2>&1)" = file
  finish "an image into a pipe is renamed before its records go out"
  image --md5 "$SRC" "$IMAGE"
  check "with --md5: not renamed, and why" has_line "$WORK/err" "(not renamed: the checksums --md5 records would no longer match)"
  check "with --md5: xorriso verifies the session" \
    has_line <(xorriso -md5 on -indev "$IMAGE" -check_md5 FAILURE -- 2>&1) "Ok, session data match recorded md5"
  finish "with --md5 the image is not written over, and the note says so"
  ;;
deep)
  # Without Rock Ridge the ISO 9660 tree alone names the entries: paths over the standard's
  # 255 characters are kept, with a note, in every reader here, with and without Joliet.
  deep=$SRC
  for i in $(seq 10); do deep="$deep/$(printf 'd%.0s' $(seq 30))$i"; done
  mkdir -p "$deep"
  printf deep > "$deep/deep.txt"
  printf top > "$SRC/top.txt"
  for options in "--no-rock-ridge" "--no-rock-ridge --no-joliet"; do
    image $options "$SRC" "$IMAGE"
    check "$options: exit status $RC, expected 0" test "$RC" -eq 0
    check "$options: the long path is noted" has_line "$WORK/err" \
      "its ISO 9660 path has 287 characters, more than ISO 9660's 255 (so have those below it); readers that keep to the standard may not reach it"
    check "$options: no note that a tree does not match" bash -c "! grep -q 'does not match' '$WORK/err'"
    check "$options: bsdtar lists the deep file" test "$(bsdtar -tf "$IMAGE" | grep -ci 'deep.txt')" -eq 1
    check "$options: bsdtar reads it" test "$(bsdtar -x -O -f "$IMAGE" "$(bsdtar -tf "$IMAGE" | grep -i 'deep.txt')")" = deep
    check "$options: 7-Zip lists it" test "$("$SEVEN_ZIP" l "$IMAGE" | grep -ci 'deep.txt')" -eq 1
    check "$options: isoinfo lists it" test "$(isoinfo -f -i "$IMAGE" | grep -c 'DEEP.TXT;1')" -eq 1
    check "$options: xorriso lists it" test "$(xorriso -indev "$IMAGE" -find / -- 2>/dev/null | grep -ci 'deep.txt')" -eq 1
    check "$options: iso-info lists it" test "$(iso-info -f "$IMAGE" 2>/dev/null | grep -ci 'deep.txt')" -eq 1
  done
  finish "paths over 255 characters stay in the image without Rock Ridge"
  ;;
latin1)
  # Names that are not UTF-8 (Latin-1 bytes): bytes inside a name become '_' in Joliet and
  # stay in Rock Ridge; a name that ends inside a character is held as '_' in every tree,
  # numbered where that name is taken, each with a note. No tree loses or empties a name.
  mkdir -p "$SRC/sub/"$'\351' "$SRC/d"$'\351'"x"
  printf alone > "$SRC/"$'\351'
  printf cafe > "$SRC/caf"$'\351'
  printf taken > "$SRC/caf_"
  printf inside > "$SRC/sub/"$'\351'"/in.txt"
  printf mid > "$SRC/d"$'\351'"x/mid.txt"
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 0: $(grep -v note "$WORK/err" | head -3)" test "$RC" -eq 0
  check "the lone byte is noted" has_line "$WORK/err" \
    'note: \351: Joliet holds "_"; Rock Ridge holds "_": the name ends inside a character'
  check "the trailing byte is noted, numbered after caf_" has_line "$WORK/err" \
    'note: caf\351: Joliet holds "caf_~2"; Rock Ridge holds "caf_~2": the name ends inside a character'
  check "the folder is noted" has_line "$WORK/err" 'note: sub/\351: Joliet holds "_"'
  check "the byte inside a name is noted" has_line "$WORK/err" 'note: d\351x: Joliet holds "d_x"; Rock Ridge keeps the full name'
  finish "every name is held, each mapped name noted"
  bsdtar -tf "$IMAGE" | LC_ALL=C sort > "$WORK/rock"
  # (bsdtar shows the byte escaped.)
  printf '%s\n' . ./_ ./caf_ ./caf_~2 './d\351x' './d\351x/mid.txt' ./sub ./sub/_ ./sub/_/in.txt | LC_ALL=C sort > "$WORK/expected"
  check "bsdtar lists every entry (Rock Ridge): $(diff "$WORK/expected" "$WORK/rock" | tr '\n' ' ')" cmp -s "$WORK/expected" "$WORK/rock"
  check "bsdtar reads the renamed file" test "$(bsdtar -x -O -f "$IMAGE" ./caf_~2)" = cafe
  check "bsdtar reads the file named caf_" test "$(bsdtar -x -O -f "$IMAGE" ./caf_)" = taken
  isoinfo -J -f -i "$IMAGE" | LC_ALL=C sort > "$WORK/joliet"
  printf '%s\n' /_ /caf_ /caf_~2 /d_x /d_x/mid.txt /sub /sub/_ /sub/_/in.txt | LC_ALL=C sort > "$WORK/expected"
  check "isoinfo lists every Joliet name: $(diff "$WORK/expected" "$WORK/joliet" | tr '\n' ' ')" cmp -s "$WORK/expected" "$WORK/joliet"
  check "7-Zip reads the folder below the mapped name" \
    test "$("$SEVEN_ZIP" e -so "$IMAGE" sub/_/in.txt 2>/dev/null)" = inside
  check "xorriso lists the raw byte inside a name" has_line <(xorriso -indev "$IMAGE" -find / -- 2>/dev/null) "/d"$'\351'"x/mid.txt"
  check "iso-info lists the folder once, without a loop" test "$(iso-info -f "$IMAGE" 2>/dev/null | grep -c 'in.txt')" -eq 1
  finish "readers show every entry under a name"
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
  check "the names are read back past the file's extents" bash -c "! grep -q 'no notes on changed names' '$WORK/err'"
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
  check "the names are read back past the refused entries" bash -c "! grep -q 'no notes on changed names' '$WORK/err'"
  check "the name with ':' is noted" has_line "$WORK/err" 'note: a:b.txt: Joliet holds "a_b.txt"'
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
    compgen -G "$WORK/out/.image.iso.vexafs-*.part" > /dev/null && break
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
  check "the pipe is reported as what the disk says it is" has_line "$WORK/err" "pipe: a FIFO: its content is not read"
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
  image "$SRC" ''
  check "empty OUT: exit status $RC, expected 2" test "$RC" -eq 2
  check "empty OUT: reason" has_line "$WORK/err" "OUT: the image's path is empty"
  image --volume-id '' "$SRC" "$IMAGE"
  check "empty --volume-id: exit status $RC, expected 2" test "$RC" -eq 2
  check "empty --volume-id: reason" has_line "$WORK/err" "the volume name (leave --volume-id out for the folder's name) is empty"
  check "empty --volume-id: no image" test ! -e "$IMAGE"
  finish "usage errors exit 2, a folder that cannot be mounted 1"
  image "$SRC" "$WORK/out/nope/sub/x.iso"
  check "missing folder of OUT: exit status $RC, expected 1" test "$RC" -eq 1
  check "the message names OUT" has_line "$WORK/err" "vexafs: $WORK/out/nope/sub/x.iso: No such file or directory"
  check "no message names a temporary file" bash -c "! grep -q 'part' '$WORK/err'"
  finish "messages name OUT, never its temporary file"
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
  check "Joliet writes ':' as '_'" grep -qE ' a_b c\.txt *$' "$WORK/joliet"
  finish "names with ':' are kept"
  ;;
pipes)
  # OUT reached through the system's links to a process's own descriptors: written in place,
  # with no temporary file beside a path that has none. A regular file there is replaced.
  printf 'piped' > "$SRC/a.txt"
  mkdir "$SRC/sub" && printf 'below' > "$SRC/sub/b.txt"
  for out in /dev/stdout /dev/fd/1; do
    vexafs image "$SRC" "$out" 2> "$WORK/err" | cat > "$WORK/piped.iso"
    RC=${PIPESTATUS[0]}
    check "$out into a pipe: exit status $RC, expected 0: $(head -3 "$WORK/err")" test "$RC" -eq 0
    check "$out into a pipe: bsdtar reads the image" \
      test "$(bsdtar -x -O -f "$WORK/piped.iso" sub/b.txt 2>&1)" = below
    check "$out into a pipe: 7-Zip lists it" has_line <("$SEVEN_ZIP" l "$WORK/piped.iso" 2>&1) "a.txt"
    check "$out into a pipe: isoinfo lists it" has_line <(isoinfo -J -f -i "$WORK/piped.iso" 2>&1) "/sub/b.txt"
  done
  finish "an image goes into a pipe through /dev/stdout and /dev/fd/1"
  vexafs image "$SRC" /dev/stdout > "$WORK/out/redirected.iso" 2> "$WORK/err"; RC=$?
  check "/dev/stdout to a file: exit status $RC, expected 0" test "$RC" -eq 0
  check "/dev/stdout to a file: bsdtar reads it" test "$(bsdtar -x -O -f "$WORK/out/redirected.iso" a.txt 2>&1)" = piped
  check "no temporary file left: $(ls "$WORK/out")" test "$(ls "$WORK/out")" = redirected.iso
  finish "/dev/stdout redirected to a regular file holds the image"
  # The file a shell's redirection gives the tool keeps what the shell writes there before and
  # after it, as with cat or sha256sum; replacing it lost both. Opened to append too, where
  # the image's records can only be written over while they are held back.
  logged() { printf 'before'; vexafs image "$SRC" /dev/stdout 2> "$WORK/err"; echo "rc=$?"; }
  for redirect in truncating appending; do
    rm -f "$WORK/out/logged"
    if [ "$redirect" = truncating ]; then logged > "$WORK/out/logged"; else logged >> "$WORK/out/logged"; fi
    check "$redirect: the shell's line after the image: $(tail -c 5 "$WORK/out/logged" | od -An -c)" \
      test "$(tail -c 5 "$WORK/out/logged")" = "rc=0"
    check "$redirect: the shell's output before the image is kept" test "$(head -c 6 "$WORK/out/logged")" = before
    tail -c +7 "$WORK/out/logged" | head -c -5 > "$WORK/out/inner.iso"
    check "$redirect: the image lies between them: bsdtar reads it" \
      test "$(bsdtar -x -O -f "$WORK/out/inner.iso" sub/b.txt 2>&1)" = below
  done
  finish "/dev/stdout into a file the shell writes too keeps the shell's output"
  (cd "$SRC" && sha256sum a.txt sub/b.txt) > "$WORK/expected.sha256"
  vexafs validate --sha256 /dev/stdout "$SRC" 2> "$WORK/err" | cat > "$WORK/manifest"
  RC=${PIPESTATUS[0]}
  check "validate --sha256 /dev/stdout: exit status $RC, expected 0: $(head -3 "$WORK/err")" test "$RC" -eq 0
  check "the manifest alone came through the pipe: $(cat "$WORK/manifest")" \
    test "$(LC_ALL=C sort "$WORK/manifest")" = "$(LC_ALL=C sort "$WORK/expected.sha256")"
  check "sha256sum -c --strict accepts it" bash -c "cd '$SRC' && sha256sum -c --strict --quiet '$WORK/manifest'"
  check "the summary went to standard error" has_line "$WORK/err" "the plug-in agrees with the disk"
  vexafs validate --sha256 "$WORK/regular.sha256" "$SRC" > "$WORK/out.txt" 2> "$WORK/err"
  check "to a regular file the summary stays on standard output" has_line "$WORK/out.txt" "the plug-in agrees with the disk"
  { echo header; vexafs validate --sha256 /dev/stdout "$SRC" 2> "$WORK/err"; echo "rc=$?"; } > "$WORK/logged"
  check "a manifest into the shell's file keeps its lines: $(cat "$WORK/logged")" \
    test "$(head -n 1 "$WORK/logged"),$(tail -n 1 "$WORK/logged")" = "header,rc=0"
  sed '1d;$d' "$WORK/logged" > "$WORK/manifest"
  check "between them, the manifest sha256sum -c accepts" bash -c "cd '$SRC' && sha256sum -c --strict --quiet '$WORK/manifest'"
  finish "validate --sha256 writes its manifest, and only it, into a pipe"
  ;;
reproducible)
  # SOURCE_DATE_EPOCH fixes the times the image records of itself: runs a second apart give
  # the same bytes, with every tree and with checksums. Stamps later than it (the access
  # times the first run's reading moves) are recorded as it.
  mkdir -p "$SRC/sub"
  printf 'same' > "$SRC/sub/a.txt"
  printf 'bytes' > "$SRC/b.txt"
  stamp_tree
  for options in "" "--md5" "--no-rock-ridge" "--no-joliet"; do
    SOURCE_DATE_EPOCH=1750000000 image $options "$SRC" "$WORK/first.iso"
    check "'$options': exit status $RC, expected 0" test "$RC" -eq 0
    sleep 1.1
    SOURCE_DATE_EPOCH=1750000000 TZ=NST3:30NDT,M3.2.0,M11.1.0 image $options "$SRC" "$WORK/second.iso"
    check "'$options': two runs give the same bytes: $(cmp "$WORK/first.iso" "$WORK/second.iso" 2>&1)" \
      cmp -s "$WORK/first.iso" "$WORK/second.iso"
  done
  xorriso -indev "$WORK/first.iso" -pvd_info > "$WORK/pvd" 2>&1
  check "xorriso reads the creation time 2025-06-15 15:06:40 UTC" has_line "$WORK/pvd" "Creation Time: 2025061515064000"
  check "... and the modification time" has_line "$WORK/pvd" "Modif. Time  : 2025061515064000"
  check "bsdtar reads the tree's own modification times" same_listing_of "$WORK/first.iso"
  check "the access times are noted" has_line "$WORK/err" \
    "note: access times are recorded as SOURCE_DATE_EPOCH, 2025-06-15 15:06:40 UTC: reading the tree for the image moves them"
  check "the creation times touch moved are noted" has_line "$WORK/err" \
    "stamps later than SOURCE_DATE_EPOCH (the first: .) recorded as it, 2025-06-15 15:06:40 UTC"
  rm -rf "$WORK/copy"; mkdir "$WORK/copy"; bsdtar -x -f "$WORK/first.iso" -C "$WORK/copy"
  check "bsdtar reads the access time as SOURCE_DATE_EPOCH" test "$(stat -c %X "$WORK/copy/b.txt")" = 1750000000
  finish "SOURCE_DATE_EPOCH makes the image reproducible, in any zone"
  SOURCE_DATE_EPOCH=yesterday image "$SRC" "$IMAGE"
  check "a malformed SOURCE_DATE_EPOCH: exit status $RC, expected 2" test "$RC" -eq 2
  check "... says what it holds" has_line "$WORK/err" 'SOURCE_DATE_EPOCH "yesterday" is not a number of seconds'
  check "... and writes nothing" test ! -e "$IMAGE"
  finish "a malformed SOURCE_DATE_EPOCH is refused"
  ;;
stamps)
  # The image's time fields end with 2155: a later stamp is recorded as its last second and
  # noted, in a zone east of UTC too.
  printf late > "$SRC/late.txt"
  printf last > "$SRC/last.txt"
  printf fine > "$SRC/fine.txt"
  touch -d '2200-06-01 12:00:00 UTC' "$SRC/late.txt"
  touch -d '@5869583999' "$SRC/last.txt"
  touch -d '2100-01-01 00:00:00 UTC' "$SRC/fine.txt"
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  check "the note names the stamps and what is recorded" has_line "$WORK/err" \
    "note: 2 stamps after 2155-12-31, the last day the image holds (the first: late.txt), recorded as 2155-12-31 23:59:59 UTC"
  listing "@$IMAGE" > "$WORK/image.mtree"
  check "bsdtar reads 2155-12-31 23:59:59 for the late file" has_line "$WORK/image.mtree" "./late.txt time=5869583999.0"
  check "bsdtar reads the last second as it is" has_line "$WORK/image.mtree" "./last.txt time=5869583999.0"
  check "bsdtar reads 2100 as it is" has_line "$WORK/image.mtree" "./fine.txt time=4102444800.0"
  check "xorriso reads 2155 for the late file" has_line <(TZ=UTC0 xorriso -indev "$IMAGE" -lsl / -- 2>&1) "Dec 31  2155 'late.txt'"
  check "isoinfo reads 2155 in the ISO 9660 record" grep -qE "Dec 31 2155 .* LATE.TXT;1" <(isoinfo -l -i "$IMAGE" 2>&1)
  finish "stamps after 2155 are recorded as its last second, with a note"
  ;;
links)
  # Hard links on disk are one content in the image, as in other makers' images: three links
  # to a 5 MiB file cost 5 MiB, and every reader shows each link with that content.
  mkdir -p "$SRC/sub" "$SRC/semi;colon"
  head -c $((5 * 1024 * 1024)) /dev/urandom > "$SRC/big.bin"
  ln "$SRC/big.bin" "$SRC/second.bin"
  ln "$SRC/big.bin" "$SRC/sub/third.bin"
  printf small > "$SRC/small.txt"
  ln "$SRC/small.txt" "$SRC/semi;colon/a;b.txt"
  printf alone > "$SRC/alone.txt"
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  size=$(stat -c %s "$IMAGE")
  check "the image has $size bytes, expected under 6 MiB" test "$size" -lt $((6 * 1024 * 1024))
  check "bsdtar extracts every link with its content" extracts_same
  rm -rf "$WORK/seven"; "$SEVEN_ZIP" x -o"$WORK/seven" "$IMAGE" > /dev/null 2>&1
  for link in big.bin second.bin sub/third.bin; do
    check "7-Zip extracts $link with its content" cmp "$SRC/big.bin" "$WORK/seven/$link"
  done
  extents=$(isoinfo -l -i "$IMAGE" | awk '/BIG.BIN;1|SECOND.BIN;1|THIRD.BIN;1/ {print $(NF-2)}' | sort -u | wc -l)
  check "isoinfo finds one extent for the three links, found $extents" test "$extents" -eq 1
  check "xorriso reads the content of the third link" \
    bash -c "xorriso -osirrox on -indev '$IMAGE' -extract /sub/third.bin '$WORK/third' >/dev/null 2>&1 && cmp '$SRC/big.bin' '$WORK/third'"
  finish "hard links share their content in the image"
  check "the names of linked files are still noted: $(grep note "$WORK/err")" \
    has_line "$WORK/err" 'note: semi;colon/a;b.txt: Joliet holds "a_b.txt"'
  check "no note that the trees do not match" bash -c "! grep -q 'do not match' '$WORK/err'"
  check "the shared content is noted" has_line "$WORK/err" \
    "note: 3 files are one file on disk with another (hard links, or links to one file): the image stores the content once"
  finish "names of linked files are read back"
  # Folders reached through links hold only content shared with another name, so the check
  # that every entry is in the image pairs them by name, and ISO 9660 holds "gcc-12" as
  # "GCC_12". They were paired in the disk's order: folders of other shapes met, and entries
  # bsdtar and xorriso show were reported "not in the image" (status 1; /usr/share/doc of a
  # Debian system, and /usr/lib). Each folder has its own shape, so any wrong pairing shows.
  rm -rf "$SRC" "$IMAGE" && mkdir -p "$SRC"
  mkdir -p "$SRC/gcc-12-base/sub-dir" "$SRC/gcc-mingw-w64-base" "$SRC/python3.11/a-b/c-d"
  printf 1 > "$SRC/gcc-12-base/change-log.gz"
  printf 2 > "$SRC/gcc-12-base/sub-dir/read.me"
  printf 3 > "$SRC/gcc-12-base/copy-right"
  printf 4 > "$SRC/gcc-mingw-w64-base/news.debian.gz"
  printf 5 > "$SRC/python3.11/a-b/c-d/e-f"
  # Names ISO 9660 makes alike, which the writer numbers (Perl's "sys" and "Sys": SYS0, SYS1).
  mkdir -p "$SRC/python3.11/sys" "$SRC/python3.11/Sys/deeper" "$SRC/python3.11/SYS"
  printf 6 > "$SRC/python3.11/sys/wait.ph"
  printf 7 > "$SRC/python3.11/sys/time.ph"
  printf 8 > "$SRC/python3.11/SYS/one"
  ln -s gcc-12-base "$SRC/gcc-12"
  ln -s gcc-mingw-w64-base "$SRC/gcc-mingw-w64-i686-posix-runtime"
  ln -s python3.11 "$SRC/python3.11-venv"
  image "$SRC" "$IMAGE"
  check "exit status $RC, expected 0: $(grep -m3 'not in' "$WORK/err")" test "$RC" -eq 0
  check "no entry is reported missing" bash -c "! grep -q 'not in' '$WORK/err'"
  check "bsdtar extracts every entry through the links" extracts_same
  finish "folders reached through links, with names ISO 9660 changes, are found in the image"
  ;;
loop)
  # A folder link to an ancestor: the plug-in lists it once, as an empty folder. Links that
  # lead nowhere or to themselves: the plug-in does not list them.
  mkdir -p "$SRC/sub/inner"
  printf x > "$SRC/sub/inner/file"
  ln -s .. "$SRC/sub/inner/up"
  ln -s ../nowhere "$SRC/sub/gone"
  ln -s self "$SRC/self"
  timeout 120 "$TOOL" --plugin "$PLUGIN" image "$SRC" "$IMAGE" > /dev/null 2> "$WORK/err"; RC=$?
  check "exit status $RC, expected 0 (124: did not end)" test "$RC" -eq 0
  bsdtar -t -f "$IMAGE" > "$WORK/list" 2>&1
  check "the loop is listed once" test "$(grep -c 'sub/inner/up' "$WORK/list")" -eq 1
  check "the loop is empty" has_line "$WORK/list" "./sub/inner/up"
  check "the loop is noted as tree and extract note it" has_line "$WORK/err" \
    "vexafs: note: sub/inner/up: the same folder as sub; cut, not followed"
  finish "a link loop is listed once, empty, with a note"
  check "the link that leads nowhere is noted" has_line "$WORK/err" \
    "vexafs: note: sub/gone: a link that leads nowhere; the host does not see it, left out of the image"
  check "the link to itself is noted" has_line "$WORK/err" \
    "vexafs: note: self: a link in a loop of links; the host does not see it, left out of the image"
  check "neither is in the image" bash -c "! grep -qE 'sub/gone|self' '$WORK/list'"
  finish "links the host does not see are left out, with a note"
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
