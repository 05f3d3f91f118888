#!/usr/bin/env bash
# What the tool writes and loads besides the tree it shows, one case per behaviour, each a
# table of rows: outputs the user names (devices, FIFOs, links, files the user may not write),
# destinations and manifests that overlap the folder read, read-only files in a destination,
# standard output that cannot be written, interrupts, and the plug-in file.
# Usage: command_safety.sh CASE TOOL PLUGIN HELPERS [RUNNER]
#   CASE: outputs, overlaps, readonly, write_errors, interrupts, plugin_file
#   HELPERS: the folder holding the test library that needs a library no one can find
#   RUNNER: the Wine runner in the Windows build
set -u

CASE=$1
TOOL=$2
PLUGIN=$3
HELPERS=$4
RUNNER=${5:-}
WORK_NAME=vexafs-safety-$CASE
source "$(dirname "$0")/case_support.sh"
trap 'exec 3<&- 2>/dev/null; chmod -R u+rwX "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT

as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
vexafs() {
  if $UNDER_WINE; then "$RUNNER" "$TOOL" --plugin "$(sys_path "$PLUGIN")" "$@"; else "$TOOL" --plugin "$PLUGIN" "$@"; fi
}
# tool ARGS...: RC, standard output in $WORK/out, standard error in $WORK/err.
tool() { vexafs "$@" >"$WORK/out" 2>"$WORK/err"; RC=$?; }
has_line() { grep -qF -- "$2" "$1" || { echo "    no '$2' in $(basename "$1"):"; sed 's/^/      /' "$1" | head -8; false; }; }
# Everything below a folder: path, type, size, mode and time, to show that nothing changed.
snapshot() { (cd "$1" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort); }
no_partial_files() { ! find "$1" -name '*.vexafs-*.part' | grep -q .; }
# release_reader FIFO: a reader still waiting for a writer (the tool did not start or never
# opened the FIFO) gets the end of the file instead of waiting for ever. Opening a FIFO for
# reading and writing never blocks.
release_reader() { exec 4<>"$1"; exec 4<&-; }

SRC=$WORK/src
mkdir -p "$SRC/sub"
printf 'alpha\n' >"$SRC/a.txt"
printf 'beta\n' >"$SRC/sub/b.txt"
chmod -R a+rX "$WORK"

# A manifest of SRC written to a regular file, to compare the other outputs with.
reference_manifest() {
  vexafs validate --sha256 "$(sys_path "$WORK/reference.sha256")" "$(sys_path "$SRC")" >/dev/null 2>&1
}

# device_rows WHAT ARGS...: the command ARGS (with @ where the output goes) into a null device
# (written, exit 0) and a full one (the write error, exit 1), device nodes made in the work
# folder; left out, with a note, where this user may not make device nodes.
device_rows() {
  local what=$1; shift
  if [ ! -c "$WORK/null" ] && ! { mknod "$WORK/null" c 1 3 && mknod "$WORK/full" c 1 7; } 2>/dev/null; then
    echo "# note: no device nodes can be made here; the device rows are left out"
    return
  fi
  local device want
  for device in null full; do
    tool "${@//@/$WORK/$device}"
    want=0; [ $device = full ] && want=1
    check "$what to a $device device: exit status $RC, expected $want: $(head -3 "$WORK/err")" test "$RC" -eq $want
    check "the $device device is still a device" test -c "$WORK/$device"
  done
  check "$what to a full device: the write error" has_line "$WORK/err" "full: No space left on device"
}

case_outputs() {
  reference_manifest
  # The manifest: a device and a FIFO (read by cat) are written in place, a link is followed.
  if $UNDER_WINE; then
    tool validate --sha256 NUL "$(sys_path "$SRC")"
    check "manifest to NUL: exit status $RC, expected 0: $(head -3 "$WORK/err")" test "$RC" -eq 0
  else
    device_rows manifest validate --sha256 @ "$SRC"
    mkfifo "$WORK/fifo"
    cat "$WORK/fifo" >"$WORK/from-fifo" & local reader=$!
    tool validate --sha256 "$WORK/fifo" "$SRC"
    release_reader "$WORK/fifo"
    wait $reader
    check "manifest to a FIFO: exit status $RC, expected 0" test "$RC" -eq 0
    check "the FIFO is still a FIFO" test -p "$WORK/fifo"
    check "the FIFO's reader got the manifest" cmp -s "$WORK/reference.sha256" "$WORK/from-fifo"
  fi
  ln -s target.sha256 "$WORK/link.sha256"
  if ! $UNDER_WINE; then  # (Wine shows a link that leads nowhere as nothing at all)
    tool validate --sha256 "$WORK/link.sha256" "$SRC"
    check "manifest through a link that leads nowhere yet: exit status $RC" test "$RC" -eq 0
    check "the link stays a link" test -L "$WORK/link.sha256"
    check "its target holds the manifest" cmp -s "$WORK/reference.sha256" "$WORK/target.sha256"
  fi
  printf 'old\n' >"$WORK/target.sha256"
  tool validate --sha256 "$(sys_path "$WORK/link.sha256")" "$(sys_path "$SRC")"
  check "manifest through a link to a file: exit status $RC" test "$RC" -eq 0
  check "manifest through a link to a file: the link stays a link" test -L "$WORK/link.sha256"
  check "manifest through a link to a file: the target is replaced" cmp -s "$WORK/reference.sha256" "$WORK/target.sha256"
  check "no temporary file left beside the link or the target" no_partial_files "$WORK"
  if $UNDER_WINE; then  # a file without write permission has the read-only attribute
    printf 'kept\n' >"$WORK/ro.sha256"
    chmod 444 "$WORK/ro.sha256"
    tool validate --sha256 "$(sys_path "$WORK/ro.sha256")" "$(sys_path "$SRC")"
    check "read-only manifest: exit status $RC, expected 1" test "$RC" -eq 1
    check "read-only manifest: the reason" has_line "$WORK/err" "$(sys_path "$WORK/ro.sha256"): exists with the read-only attribute"
    check "read-only manifest: kept" test "$(cat "$WORK/ro.sha256")" = kept
  elif [ "$(id -u)" = 0 ]; then
    # A file the user may not write is refused (root may write any).
    mkdir -m 777 "$WORK/theirs"
    printf 'kept\n' >"$WORK/theirs/ro.sha256"
    chown nobody "$WORK/theirs/ro.sha256"
    chmod 444 "$WORK/theirs/ro.sha256"
    as_nobody "$TOOL" --plugin "$PLUGIN" validate --sha256 "$WORK/theirs/ro.sha256" "$SRC" >"$WORK/out" 2>"$WORK/err"
    RC=$?
    check "write-protected manifest as nobody: exit status $RC, expected 1" test "$RC" -eq 1
    check "write-protected manifest: the system's reason" has_line "$WORK/err" "ro.sha256: Permission denied"
    check "write-protected manifest: kept" test "$(cat "$WORK/theirs/ro.sha256")" = kept
    check "write-protected manifest: no temporary file" no_partial_files "$WORK/theirs"
  fi
  finish "outputs the user names: devices and FIFOs written in place, links followed, protected files refused"
  # A device as extract's DEST is refused in words that say why (cp -r: "cannot overwrite
  # non-directory"); the Windows build said only "Invalid parameter (error 87)".
  local dest dests=() reason="Not a directory"
  if $UNDER_WINE; then dests=(NUL); reason="not a folder (a device)"; fi
  [ -c "$WORK/null" ] || mknod "$WORK/null" c 1 3 2>/dev/null
  [ -c "$WORK/null" ] && dests+=("$(sys_path "$WORK/null")")
  for dest in "${dests[@]}"; do
    tool extract "$(sys_path "$SRC")" "$dest"
    check "extract into $dest: exit status $RC, expected 1" test "$RC" -eq 1
    check "extract into $dest: why" has_line "$WORK/err" "$reason"
  done
  check "the device node is still a device" bash -c "[ ! -e '$WORK/null' ] || [ -c '$WORK/null' ]"
  finish "a device as the extract's destination is refused, and named as one"
}

case_image_outputs() {  # (native: the Windows build writes no images)
  tool image "$SRC" "$WORK/regular.iso"
  check "image to a regular file: exit status $RC" test "$RC" -eq 0
  device_rows image image "$SRC" @
  mkfifo "$WORK/fifo"
  cat "$WORK/fifo" >"$WORK/from-fifo.iso" & local reader=$!
  tool image "$SRC" "$WORK/fifo"
  release_reader "$WORK/fifo"
  wait $reader
  check "image to a FIFO: exit status $RC, expected 0" test "$RC" -eq 0
  check "the FIFO is still a FIFO" test -p "$WORK/fifo"
  check "the FIFO's reader got the whole image" test "$(stat -c %s "$WORK/from-fifo.iso")" -eq "$(stat -c %s "$WORK/regular.iso")"
  check "the image from the FIFO holds the files" bash -c "bsdtar -xOf '$WORK/from-fifo.iso' sub/b.txt | grep -qx beta"
  ln -s regular.iso "$WORK/link.iso"
  tool image "$SRC" "$WORK/link.iso"
  check "image through a link: exit status $RC" test "$RC" -eq 0
  check "the link stays a link" test -L "$WORK/link.iso"
  check "no temporary file left" no_partial_files "$WORK"
  [ "$(id -u)" = 0 ] || { finish "image outputs (the rows as nobody need root)"; return; }
  mkdir -m 777 "$WORK/theirs"
  printf 'kept\n' >"$WORK/theirs/ro.iso"
  chown nobody "$WORK/theirs/ro.iso"
  chmod 444 "$WORK/theirs/ro.iso"
  as_nobody "$TOOL" --plugin "$PLUGIN" image "$SRC" "$WORK/theirs/ro.iso" >"$WORK/out" 2>"$WORK/err"
  RC=$?
  check "write-protected image as nobody: exit status $RC, expected 1" test "$RC" -eq 1
  check "write-protected image: the system's reason" has_line "$WORK/err" "ro.iso: Permission denied"
  check "write-protected image: kept" test "$(cat "$WORK/theirs/ro.iso")" = kept
  finish "image outputs: devices and FIFOs written in place, links followed, protected files refused"
}

case_overlaps() {
  # The source holds a folder named like itself: extracting it into its parent would write
  # src/src onto src.
  local anc=$WORK/anc
  mkdir -p "$anc/src/src/src"
  printf 1 >"$anc/src/x"; printf 2 >"$anc/src/src/x"; printf 3 >"$anc/src/src/src/x"
  mkdir -p "$WORK/plain/p"; printf 4 >"$WORK/plain/p/x"
  ln -s src "$WORK/to-src"
  local rows=(  # FOLDER|DEST|expected status|words of the message
    "src|src|2|is"
    "src|src/dest|2|inside"
    "src|src/sub|2|inside"
    "src|to-src/dest|2|inside"
    "anc/src|anc|2|inside"
    "src|copy|0|"
    "plain/p|plain|0|"
  )
  $UNDER_WINE && rows+=("src|SRC/Sub/dest|2|inside")  # the file system ignores case
  local row folder dest want words
  for row in "${rows[@]}"; do
    IFS='|' read -r folder dest want words <<<"$row"
    local before after
    before=$(snapshot "$WORK/src"; snapshot "$anc")
    tool extract "$(sys_path "$WORK/$folder")" "$(sys_path "$WORK/$dest")"
    after=$(snapshot "$WORK/src"; snapshot "$anc")
    check "extract $folder $dest: exit status $RC, expected $want" test "$RC" -eq "$want"
    if [ "$want" -eq 2 ]; then
      check "extract $folder $dest: one line that says which lies $words which" \
        test "$(grep -c " $words " "$WORK/err")" -eq 1 -a "$(wc -l <"$WORK/err")" -eq 1
      check "extract $folder $dest: nothing written" test "$before" = "$after"
      check "extract $folder $dest: no destination made" test ! -e "$WORK/src/dest" -a ! -e "$WORK/src/sub/dest"
    fi
  done
  check "plain/p into plain: its file extracted" test "$(cat "$WORK/plain/x")" = 4
  local manifest
  for manifest in src/M to-src/M src/sub/M; do
    tool validate --sha256 "$(sys_path "$WORK/$manifest")" "$(sys_path "$WORK/src")"
    check "manifest $manifest inside src: exit status $RC, expected 2" test "$RC" -eq 2
    check "manifest $manifest: the reason" has_line "$WORK/err" "the manifest would be written into the folder it shows"
    check "manifest $manifest: nothing written" test ! -e "$WORK/$manifest"
  done
  if ! $UNDER_WINE; then
    tool image "$WORK/src" "$WORK/to-src/in.iso"
    check "image inside src through a link: exit status $RC, expected 2" test "$RC" -eq 2
    check "image inside src through a link: nothing written" test ! -e "$WORK/src/in.iso"
  fi
  finish "destinations and manifests that overlap the folder read are refused before anything is written"
}

case_readonly() {
  mkdir -p "$WORK/dest"
  printf 'old\n' >"$WORK/dest/a.txt"
  chmod 444 "$WORK/dest/a.txt"  # the Windows build sees the read-only attribute
  tool extract "$(sys_path "$SRC")" "$(sys_path "$WORK/dest")"
  if $UNDER_WINE; then
    check "exit status $RC, expected 1" test "$RC" -eq 1
    check "the entry is named with the reason" has_line "$WORK/err" "a.txt: exists with the read-only attribute; kept, not replaced"
    check "the read-only file keeps its content" test "$(cat "$WORK/dest/a.txt")" = old
    check "the read-only file keeps its attribute" test "$(stat -c %a "$WORK/dest/a.txt")" = 444
  else
    # Natively a file's mode does not keep its folder's owner from replacing it (cp as root).
    check "exit status $RC, expected 0" test "$RC" -eq 0
    check "the file is replaced" test "$(cat "$WORK/dest/a.txt")" = alpha
  fi
  check "the other files are extracted" test "$(cat "$WORK/dest/sub/b.txt")" = beta
  check "no temporary file left" no_partial_files "$WORK/dest"
  finish "a read-only file in the destination"
}

# (native: a leftover's name holds the process id, which only a native run knows beforehand,
# as exec keeps it)
case_leftovers() {
  mkdir -p "$WORK/left/sub"
  printf 'outside\n' >"$WORK/outside.txt"
  bash -c 'ln -s "$1" "$2/.a.txt.vexafs-$$.part" && printf stale >"$2/sub/.b.txt.vexafs-$$.part" &&
           exec "$3" --plugin "$4" extract "$5" "$2"' _ \
    "$WORK/outside.txt" "$WORK/left" "$TOOL" "$PLUGIN" "$SRC" >"$WORK/out" 2>"$WORK/err"
  RC=$?
  check "exit status $RC, expected 0: $(head -3 "$WORK/err")" test "$RC" -eq 0
  check "the link planted at the temporary name is not followed" test "$(cat "$WORK/outside.txt")" = outside
  check "the file is extracted over the planted link" test "$(cat "$WORK/left/a.txt")" = alpha
  check "the file is extracted over the stale temporary" test "$(cat "$WORK/left/sub/b.txt")" = beta
  check "the extracted file is a file, not the link" test ! -L "$WORK/left/a.txt"
  check "no temporary file left" no_partial_files "$WORK/left"
  finish "leftovers under the temporary names in the destination are replaced, not followed"
}

# What a run ended by kill -9 leaves beside OUT (image) or M (validate --sha256): its hidden
# temporary, named by the next run into the same output and kept, as extract names its own.
# These were left without a word (a 1 GiB hidden image after a killed image run).
case_output_leftovers() {
  local rows=("validate --sha256 @ $(sys_path "$SRC")|manifest|out.sha256")
  $UNDER_WINE || rows+=("image $SRC @|image|out.iso")
  local row command noun name out
  for row in "${rows[@]}"; do
    IFS='|' read -r command noun name <<<"$row"
    mkdir -p "$WORK/outs"
    printf 'stale' >"$WORK/outs/.$name.vexafs-4242.part"
    printf 'older' >"$WORK/outs/$name.vexafs-77.part"
    printf 'theirs' >"$WORK/outs/.other.vexafs-5.part"
    out=$(sys_path "$WORK/outs/$name")
    # shellcheck disable=SC2086
    tool ${command//@/$out}
    check "$noun: exit status $RC, expected 0: $(head -3 "$WORK/err")" test "$RC" -eq 0
    check "$noun: the hidden leftover is named" has_line "$WORK/err" \
      "$(sys_path "$WORK/outs/.$name.vexafs-4242.part"): a partial $noun an earlier run left"
    check "$noun: an earlier version's leftover is named" has_line "$WORK/err" "$name.vexafs-77.part: a partial $noun"
    check "$noun: another output's temporary is not named" bash -c "! grep -q other.vexafs '$WORK/err'"
    check "$noun: the leftovers are kept" test "$(cat "$WORK/outs/.$name.vexafs-4242.part")" = stale
    check "$noun: written" test -s "$WORK/outs/$name"
    rm -rf "$WORK/outs"
  done
  finish "an output's partial file left by an earlier run is named by the next, and kept"
}

case_write_errors() {
  reference_manifest
  local src
  src=$(sys_path "$SRC")
  local rows=("info" "ls $src" "ls --json $src" "tree $src" "tree --json $src" "validate $src"
              "validate --json $src" "cat $src a.txt")
  local row target reason
  for row in "${rows[@]}"; do
    for target in full closed; do
      # shellcheck disable=SC2086
      if [ $target = full ]; then vexafs $row >/dev/full 2>"$WORK/err"; RC=$?; reason="No space left on device"
      else vexafs $row >&- 2>"$WORK/err"; RC=$?; reason="Bad file descriptor"; fi
      check "$row > $target: exit status $RC, expected 1" test "$RC" -eq 1
      check "$row > $target: reported once" test "$(grep -c "^vexafs: write error: $reason\$" "$WORK/err")" -eq 1
    done
  done
  # With standard output and error closed, the manifest receives nothing but its lines. (Wine
  # itself cannot start a program with both closed.)
  if ! $UNDER_WINE; then
    vexafs validate --sha256 "$WORK/closed.sha256" "$SRC" >&- 2>&-
    check "closed output and error: the manifest holds only its lines" cmp -s "$WORK/reference.sha256" "$WORK/closed.sha256"
  fi
  finish "standard output that cannot be written: one message, status 1"
}

# A fixture whose progress lines (one per file) overflow a pipe, so that a command whose
# standard error is a pipe no one reads stays at work until it is signalled.
make_many() {
  mkdir -p "$WORK/many"
  local i long
  long=$(printf 'n%.0s' $(seq 150))
  for i in $(seq 1200); do printf '%s' "$i" >"$WORK/many/$long-$i"; done
}

# interrupt SIGNAL ARGS...: runs the command (its own process, so that the signal reaches it)
# with its output and standard error into a pipe that is not read (but for its first byte)
# until the signal is sent, a second after that byte (by then the command waits for the pipe,
# its temporary file made when it writes one); RC and what it wrote in $WORK/err.
interrupt() {
  local signal=$1; shift
  rm -f "$WORK/pipe"; mkfifo "$WORK/pipe"
  (
    exec >"$WORK/pipe" 2>&1
    if $UNDER_WINE; then exec "$RUNNER" "$TOOL" --plugin "$(sys_path "$PLUGIN")" "$@"; else exec "$TOOL" --plugin "$PLUGIN" "$@"; fi
  ) & local pid=$!
  exec 3<"$WORK/pipe"
  dd bs=1 count=1 status=none <&3 >/dev/null  # it has started (and watches for interrupts)
  sleep 1
  kill -"$signal" "$pid"
  # Under Wine the signal becomes a console control event that its server hands to a thread
  # of the program's a while later (seconds on a loaded machine): the pipe stays full until
  # then, or the command would finish its last lines first and end as if never interrupted.
  # (Once there, the interruption gives the command 3 s to stop by itself; the wait is within.)
  if $UNDER_WINE; then sleep 2; fi
  cat <&3 >"$WORK/err"
  exec 3<&-
  wait "$pid"; RC=$?
}

case_interrupts() {
  make_many
  local many
  many=$(sys_path "$WORK/many")
  local writing=("validate --sha256 $(sys_path "$WORK/M") $many" "extract $many $(sys_path "$WORK/dest")")
  $UNDER_WINE || writing+=("image $many $WORK/out.iso")
  local rows=("INT|tree $many" "INT|validate $many")  # SIGINT reaches the Windows program as Ctrl+C
  local signal row
  for signal in INT TERM HUP; do
    $UNDER_WINE && [ $signal != INT ] && continue
    for row in "${writing[@]}"; do rows+=("$signal|$row"); done
  done
  for row in "${rows[@]}"; do
    IFS='|' read -r signal row <<<"$row"
    rm -rf "$WORK/dest" "$WORK/M" "$WORK/out.iso"
    # shellcheck disable=SC2086
    interrupt "$signal" $row
    check "$row, SIG$signal: exit status $RC, expected 130" test "$RC" -eq 130
    check "$row, SIG$signal: says it was interrupted" grep -q 'vexafs: interrupted' "$WORK/err"
    check "$row, SIG$signal: no temporary file left" no_partial_files "$WORK"
    check "$row, SIG$signal: nothing under the final name" test ! -e "$WORK/M" -a ! -e "$WORK/out.iso"
  done
  if ! $UNDER_WINE; then
    # A file-size limit is an ordinary write error.
    mkdir -p "$WORK/large"
    head -c $((2 * 1024 * 1024)) /dev/urandom >"$WORK/large/big.bin"
    for row in "extract $WORK/large $WORK/dest" "image $WORK/large $WORK/out.iso"; do
      rm -rf "$WORK/dest" "$WORK/out.iso"
      # shellcheck disable=SC2086
      (ulimit -f 1024; vexafs $row >/dev/null 2>"$WORK/err"); RC=$?
      check "$row under a size limit: exit status $RC, expected 1" test "$RC" -eq 1
      check "$row under a size limit: the write error" has_line "$WORK/err" "File too large"
      check "$row under a size limit: no temporary file left" no_partial_files "$WORK"
    done
  fi
  finish "interrupted commands: temporaries removed, one line, status 130"
}

# other_machine FILE: a copy of the plug-in whose headers name another machine.
other_machine() {
  cp "$PLUGIN" "$1"
  if $UNDER_WINE; then  # the PE header's machine field, after its signature
    local at
    at=$(od -An -tu4 -j60 -N4 "$PLUGIN" | tr -d ' ')
    printf '\x64\x86' | dd of="$1" bs=1 seek=$((at + 4)) conv=notrunc status=none
  else  # the ELF header's e_machine
    printf '\x28\x00' | dd of="$1" bs=1 seek=18 conv=notrunc status=none
  fi
}

case_plugin_file() {
  local lib plugins=$WORK/plugins
  lib=$(basename "$PLUGIN")
  mkdir -p "$plugins/folder.so"
  mkfifo "$plugins/fifo.so"
  head -c $(($(stat -c %s "$PLUGIN") / 2)) "$PLUGIN" >"$plugins/truncated.so"
  printf 'not a library\n' >"$plugins/text.so"
  other_machine "$plugins/other-machine.so"
  local needs needsWords="cannot open shared object file"
  needs=$(basename "$(ls "$HELPERS"/vexafs_needs_absent.*)")
  cp "$HELPERS/$needs" "$plugins/"  # without the library it needs
  $UNDER_WINE && needsWords="or a library it needs was not found (error 126)"
  local rows=(  # --plugin VALUE (run in the folder plugins)|words of the message
    "$(sys_path "$plugins/fifo.so")|not a regular file"
    "folder.so|"
    "truncated.so|cut short"
    "text.so|not a loadable library"
    "other-machine.so|built for another machine"
    "$needs|$needsWords"
    "libc.so.6|cannot open"
  )
  local row value words
  for row in "${rows[@]}"; do
    IFS='|' read -r value words <<<"$row"
    # (A FIFO hung the tool: bounded.)
    (cd "$plugins" && exec timeout 60 $RUNNER "$TOOL" --plugin "$value" info) >"$WORK/out" 2>"$WORK/err"
    RC=$?
    check "--plugin $value: exit status $RC, expected 1" test "$RC" -eq 1
    check "--plugin $value: one line" test "$(wc -l <"$WORK/err")" -eq 1
    [ -n "$words" ] && check "--plugin $value: '$words'" has_line "$WORK/err" "$words"
  done
  # A name without a separator is the file in the current folder.
  (cd "$(dirname "$PLUGIN")" && exec $RUNNER "$TOOL" --plugin "$lib" info) >"$WORK/out" 2>"$WORK/err"
  RC=$?
  check "--plugin $lib in its own folder: exit status $RC, expected 0" test "$RC" -eq 0
  check "--plugin $lib: it is loaded" has_line "$WORK/out" "VexaFS Harddisk Importer"
  finish "--plugin is a file path; what is not a loadable library is refused before loading"
}

echo "# $CASE: $(basename "$TOOL")"
case $CASE in
  outputs) case_outputs; $UNDER_WINE || case_image_outputs; case_output_leftovers ;;
  overlaps) case_overlaps ;;
  readonly) case_readonly; $UNDER_WINE || case_leftovers ;;
  write_errors) case_write_errors ;;
  interrupts) case_interrupts ;;
  plugin_file) case_plugin_file ;;
  *) echo "unknown case $CASE"; exit 2 ;;
esac
summary
