#!/usr/bin/env bash
# Whether what extract and validate call done is what the disk held, and whether their
# summaries count what was written: sources written while they are read, copies short or long
# of the listed size, summaries after failures, what an earlier run left in the destination,
# holes, links that lead nowhere. Each case is a table of rows; the peer's behaviour stands
# beside each row (tar, cp -a, cp -rL), and is run where a peer can meet the same case.
# Usage: copy_checks.sh CASE TOOL PLUGIN REFERENCE_PLUGIN [RUNNER]
#   CASE: living, summaries, leftovers, holes, lost_links
#   REFERENCE_PLUGIN: the reference plug-in, told to meddle with files as they are read
#   RUNNER: the Wine runner in the Windows build
set -u

CASE=$1
TOOL=$2
PLUGIN=$3
REFERENCE=$4
RUNNER=${5:-}
WORK_NAME=vexafs-copies-$CASE
source "$(dirname "$0")/case_support.sh"

# with PLUGIN_FILE ARGS...: the tool with that plug-in.
with() {
  local plugin=$1; shift
  if $UNDER_WINE; then "$RUNNER" "$TOOL" --plugin "$(sys_path "$plugin")" "$@"; else "$TOOL" --plugin "$plugin" "$@"; fi
}
# tool ARGS...: RC, standard output in $WORK/out, standard error in $WORK/err (the plug-in).
tool() { with "$PLUGIN" "$@" >"$WORK/out" 2>"$WORK/err"; RC=$?; }
# reference ARGS...: the same with the reference plug-in.
reference() { with "$REFERENCE" "$@" >"$WORK/out" 2>"$WORK/err"; RC=$?; }
has_line() { grep -qF -- "$2" "$1" || { echo "    no '$2' in $(basename "$1"):"; sed 's/^/      /' "$1" | head -8; false; }; }
lacks_line() { ! grep -qF -- "$2" "$1" || { echo "    '$2' in $(basename "$1")"; false; }; }
no_partial_files() { ! find "$1" -name '*.vexafs-*.part' | grep -q .; }

# 3 MiB of varied bytes: more than one chunk of the tool's reads, so that a writer meddles
# between two of them.
make_big() { head -c $((3 * 1024 * 1024)) /dev/urandom >"$1"; }

case "$CASE" in
living)
  # fault|file|extract's message. Peers: tar says "file changed as we read it" and exits 1 for
  # the first two; cp -a and rsync -a copy all four without a word and exit 0.
  rows=(
    "live|live.bin|live.bin: changed while read; not copied"
    "cut|cut.bin|cut.bin: changed while read (the plug-in delivered 1572864 of 3145728 bytes); not copied"
    "short|short.bin|short.bin: the plug-in delivered 3145727 of 3145728 bytes; not copied"
    "long|long.bin|long.bin: the plug-in delivered 3145728 of 3145727 bytes; not copied"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r fault file message <<<"$row"
    rm -rf "$WORK/src" "$WORK/dest"
    mkdir -p "$WORK/src"
    make_big "$WORK/src/$file"
    printf 'steady\n' >"$WORK/src/steady.txt"
    VEXAFS_REFERENCE_FAULTS="$fault=$file" reference extract "$(sys_path "$WORK/src")" "$(sys_path "$WORK/dest")"
    check "$fault: exit status $RC, expected 1" test "$RC" -eq 1
    check "$fault: the message" has_line "$WORK/err" "vexafs: $message"
    check "$fault: no copy under the final name" test ! -e "$WORK/dest/$file"
    check "$fault: no temporary left" no_partial_files "$WORK/dest"
    check "$fault: the steady file is copied" test "$(cat "$WORK/dest/steady.txt" 2>/dev/null)" = steady
    check "$fault: the summary" has_line "$WORK/err" "; 1 not copied"
  done
  finish "extract: a file changed while read, or delivered short or long, is reported and not left under its name"

  # cat cannot take back what it wrote: it says so after the content (cat itself says nothing).
  rows=(
    "live|changed while read; what was written may be part old, part new"
    "short|the plug-in delivered 3145727 of 3145728 bytes"
    "long|the plug-in delivered 3145728 of 3145727 bytes"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r fault message <<<"$row"
    rm -rf "$WORK/src"
    mkdir -p "$WORK/src"
    make_big "$WORK/src/f.bin"
    VEXAFS_REFERENCE_FAULTS="$fault=f.bin" reference cat "$(sys_path "$WORK/src")" f.bin
    check "cat, $fault: exit status $RC, expected 1" test "$RC" -eq 1
    check "cat, $fault: the message" has_line "$WORK/err" "f.bin: $message"
  done
  finish "cat: a file changed while read, or delivered short or long, is reported after its content"

  # validate --sha256 of a file written at its start and its end while it is read: reported,
  # and the manifest holds no sum of content the disk never held (sha256sum -c accepts it).
  for fault in live cut; do
    rm -rf "$WORK/src" "$WORK/sums"
    mkdir -p "$WORK/src"
    make_big "$WORK/src/big.bin"
    printf 'steady\n' >"$WORK/src/steady.txt"
    VEXAFS_REFERENCE_FAULTS="$fault=big.bin" reference validate --sha256 "$(sys_path "$WORK/sums")" "$(sys_path "$WORK/src")"
    check "validate, $fault: exit status $RC, expected 1" test "$RC" -eq 1
    check "validate, $fault: reported" has_line "$WORK/out" "big.bin: changed while read"
    check "validate, $fault: no sum for the file" lacks_line "$WORK/sums" "big.bin"
    check "validate, $fault: the steady file's sum" has_line "$WORK/sums" "steady.txt"
    check "validate, $fault: sha256sum -c accepts the manifest" bash -c 'cd "$1" && sha256sum --quiet -c "$2"' _ "$WORK/src" "$WORK/sums"
  done
  # A plug-in that delivers other content than the disk's: reported, and no sum of it.
  for fault in content short; do
    rm -rf "$WORK/src" "$WORK/sums"
    mkdir -p "$WORK/src"
    printf 'what the disk holds\n' >"$WORK/src/f.txt"
    VEXAFS_REFERENCE_FAULTS="$fault=f.txt" reference validate --sha256 "$(sys_path "$WORK/sums")" "$(sys_path "$WORK/src")"
    check "validate, $fault: exit status $RC, expected 1" test "$RC" -eq 1
    check "validate, $fault: no sum of content the disk does not hold" lacks_line "$WORK/sums" "f.txt"
  done
  # Without a manifest, on the lanes that compare large files while the walk goes on.
  rm -rf "$WORK/src"
  mkdir -p "$WORK/src"
  make_big "$WORK/src/big.bin"
  VEXAFS_REFERENCE_FAULTS="live=big.bin" reference validate "$(sys_path "$WORK/src")"
  check "validate on the lanes: exit status $RC, expected 1" test "$RC" -eq 1
  check "validate on the lanes: reported" has_line "$WORK/out" "big.bin: changed while read"
  finish "validate: a file changed while read is reported and gets no sum in the manifest"
  ;;

summaries)
  # One of two files cannot be put in place (a folder holds its name): only the other counts.
  # (cp -a: "cannot overwrite directory", exit 1.)
  rm -rf "$WORK/src" "$WORK/dest"
  mkdir -p "$WORK/src" "$WORK/dest/b.txt"
  printf 'alpha here\n' >"$WORK/src/a.txt"
  printf 'beta\n' >"$WORK/src/b.txt"
  tool extract "$(sys_path "$WORK/src")" "$(sys_path "$WORK/dest")"
  check "a folder in the way: exit status $RC, expected 1" test "$RC" -eq 1
  check "a folder in the way: the summary counts the one file written" \
    grep -qE '^extracted 1 file \(11 B\) in .*; 1 not copied$' "$WORK/err"
  check "a folder in the way: the other file is there" test "$(cat "$WORK/dest/a.txt")" = "alpha here"
  finish "the summary counts only the files written, and says how many were not copied"

  if ! $UNDER_WINE; then
    # A write that fails part-way (a file-size limit stands for a full disk: the system's
    # write fails the same way): the summary leaves the partial file out. (cp -rL: "File too
    # large", exit 1.)
    rm -rf "$WORK/src" "$WORK/dest"
    mkdir -p "$WORK/src"
    for i in 1 2 3; do head -c 1000 /dev/urandom >"$WORK/src/small$i.bin"; done
    head -c $((2 * 1024 * 1024)) /dev/urandom >"$WORK/src/large.bin"
    (trap '' XFSZ; ulimit -f 1024; exec "$TOOL" --plugin "$PLUGIN" extract "$WORK/src" "$WORK/dest") >"$WORK/out" 2>"$WORK/err"
    RC=$?
    check "a write that fails: exit status $RC, expected 1" test "$RC" -eq 1
    check "a write that fails: the reason" has_line "$WORK/err" "large.bin: File too large"
    check "a write that fails: the summary" grep -qE '^extracted 3 files \(2\.9 KiB\) in .*; 1 not copied$' "$WORK/err"
    check "a write that fails: no partial file" no_partial_files "$WORK/dest"
    finish "a write that fails part-way is not counted as written"
  fi
  ;;

leftovers)
  # What an earlier run left in a destination that was there before is named, not removed
  # (another run may be writing it); a destination made now is not searched. Both forms: the
  # hidden one and the plain one of earlier versions. (cp -a and rsync -a say nothing of
  # their own leftovers; rsync's are hidden too.)
  rm -rf "$WORK/src" "$WORK/dest"
  mkdir -p "$WORK/src/sub" "$WORK/dest/sub"
  printf 'alpha\n' >"$WORK/src/a.txt"
  printf 'beta\n' >"$WORK/src/sub/b.txt"
  leftovers=(".a.txt.vexafs-99999.part" "sub/b.txt.vexafs-99998.part" "sub/.vexafs-99997-4.part")
  for left in "${leftovers[@]}"; do printf 'partial' >"$WORK/dest/$left"; done
  : >"$WORK/dest/sub/notes.part"
  tool extract "$(sys_path "$WORK/src")" "$(sys_path "$WORK/dest")"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  for left in "${leftovers[@]}"; do
    shown=$(sys_path "$WORK/dest/$left")
    check "$left: named" has_line "$WORK/err" "vexafs: note: $shown: a partial file an earlier extract left"
    check "$left: kept" test -f "$WORK/dest/$left"
  done
  check "a file that only ends in .part is not named" lacks_line "$WORK/err" "notes.part"
  check "the files are extracted" test "$(cat "$WORK/dest/sub/b.txt")" = beta
  finish "leftovers of earlier runs in the destination are named"

  if ! $UNDER_WINE; then
    # kill -9 while a large file is copied: the partial file is hidden, and the next run
    # names it.
    rm -rf "$WORK/src" "$WORK/dest"
    mkdir -p "$WORK/src"
    head -c $((256 * 1024 * 1024)) /dev/zero >"$WORK/src/huge.bin"
    "$TOOL" --plugin "$PLUGIN" extract "$WORK/src" "$WORK/dest" >/dev/null 2>&1 &
    pid=$!
    seen=false
    for _ in $(seq 2000); do
      [ -f "$WORK/dest/.huge.bin.vexafs-$pid.part" ] && { seen=true; break; }
      sleep 0.01
    done
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    check "the copy was written under a hidden temporary" $seen
    if $seen; then
      check "after kill -9: the partial file stays hidden" test -f "$WORK/dest/.huge.bin.vexafs-$pid.part"
      check "after kill -9: nothing under the final name" test ! -e "$WORK/dest/huge.bin"
      tool extract "$WORK/src" "$WORK/dest"
      check "the next run: exit status $RC, expected 0" test "$RC" -eq 0
      check "the next run names it" has_line "$WORK/err" "vexafs: note: $WORK/dest/.huge.bin.vexafs-$pid.part: a partial file"
      check "the next run copies the file" cmp -s "$WORK/src/huge.bin" "$WORK/dest/huge.bin"
    fi
    finish "after kill -9, the next extract names the partial file"
  fi
  ;;

holes)
  # A file with holes keeps them, as cp --sparse=auto keeps them: the copy takes no more
  # blocks than cp's copy plus one per data block; a file of zeros without holes stays whole.
  rm -rf "$WORK/src" "$WORK/dest" "$WORK/peer"
  mkdir -p "$WORK/src" "$WORK/peer"
  truncate -s 1G "$WORK/src/sparse.bin"
  printf 'middle' | dd of="$WORK/src/sparse.bin" bs=1 seek=500000000 conv=notrunc 2>/dev/null
  truncate -s 100M "$WORK/src/ends-in-hole.bin"
  printf 'start' | dd of="$WORK/src/ends-in-hole.bin" conv=notrunc 2>/dev/null
  head -c $((1024 * 1024)) /dev/zero >"$WORK/src/zeros.bin"
  tool extract "$WORK/src" "$WORK/dest"
  check "exit status $RC, expected 0" test "$RC" -eq 0
  for file in sparse.bin ends-in-hole.bin zeros.bin; do
    cp --sparse=auto "$WORK/src/$file" "$WORK/peer/$file"
    ours=$(stat -c %b "$WORK/dest/$file") peer=$(stat -c %b "$WORK/peer/$file")
    check "$file: the content" cmp -s "$WORK/src/$file" "$WORK/dest/$file"
    check "$file: $ours blocks, cp --sparse=auto $peer" test "$ours" -le $((peer + 8))
  done
  check "zeros.bin: written whole" test "$(stat -c %b "$WORK/dest/zeros.bin")" -ge 2048
  finish "holes are kept, as cp --sparse=auto keeps them"
  ;;

lost_links)
  # A link that leads nowhere, and one in a loop of links: the plug-in does not list them, so
  # a copy without a word would not be the folder. cp -rL names each and exits 1.
  rm -rf "$WORK/src" "$WORK/dest" "$WORK/peer"
  mkdir -p "$WORK/src/sub"
  printf 'alpha\n' >"$WORK/src/a.txt"
  ln -s nowhere "$WORK/src/sub/dangling"
  ln -s loop2 "$WORK/src/loop1"
  ln -s loop1 "$WORK/src/loop2"
  cp -rL "$WORK/src" "$WORK/peer" 2>/dev/null
  peer_rc=$?
  check "cp -rL: exit status $peer_rc, expected 1" test "$peer_rc" -eq 1
  for plugin in "$PLUGIN" "$REFERENCE"; do
    rm -rf "$WORK/dest"
    with "$plugin" extract "$WORK/src" "$WORK/dest" >"$WORK/out" 2>"$WORK/err"
    RC=$?
    name=$(basename "$plugin")
    check "$name: exit status $RC, expected 1" test "$RC" -eq 1
    check "$name: the dangling link named" has_line "$WORK/err" "vexafs: sub/dangling: a link that leads nowhere; not copied"
    check "$name: the loop named" has_line "$WORK/err" "vexafs: loop1: a link in a loop of links; not copied"
    check "$name: the summary" grep -qE '^extracted 1 file .*; 3 not copied$' "$WORK/err"
    check "$name: the file is copied" test "$(cat "$WORK/dest/a.txt")" = alpha
  done
  finish "extract names each link that leads nowhere and fails, as cp -rL does"
  ;;
esac
summary
