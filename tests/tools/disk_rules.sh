#!/usr/bin/env bash
# The tool's own disk side on what real disks hold: links back to an ancestor (cut and noted,
# as the plug-in cuts them), links to a sibling and to a folder outside (followed), links
# that lead nowhere (listed by neither side), FIFOs and sockets (never opened, never block),
# and natively names with ':' and bytes that are not UTF-8 (shown, compared and recreated as
# the disk's own bytes).
# Usage: disk_rules.sh TOOL PLUGIN CAP [RUNNER]   (RUNNER: the Wine runner; CAP: see
# limit_memory in case_support.sh)
set -u

TOOL=$1
PLUGIN=$2
CAP=$3
RUNNER=${4:-}
WORK_NAME=vexafs-disk
source "$(dirname "$0")/case_support.sh"
# Names only the native layer's mapping carries: bytes that are not UTF-8, and a '\' that is
# part of a name (the reference plug-in, on std::filesystem, reports it as a separator, which
# the tool refuses).
LAYER_NAMES=false
if ! $UNDER_WINE && [[ $(basename "$PLUGIN") != vexafs_reference* ]]; then LAYER_NAMES=true; fi

# Bounded: a walk that does not end is a failure, not a hang of the suite.
vexafs() {
  (
    limit_memory "$CAP"
    if $UNDER_WINE; then timeout 120 "$RUNNER" "$TOOL" --plugin "$(sys_path "$PLUGIN")" "$@"
    else timeout 60 "$TOOL" --plugin "$PLUGIN" "$@"; fi
  )
}

TREE=$WORK/tree
mkdir -p "$TREE/sub/deeper" "$WORK/outside"
printf 'f' >"$TREE/sub/f.txt"
printf 'o' >"$WORK/outside/o.txt"
ln -s . "$TREE/self"                 # the root itself
ln -s .. "$TREE/sub/deeper/up"       # sub
ln -s ../.. "$TREE/sub/deeper/top"   # the root
ln -s sub "$TREE/sibling"            # followed
ln -s "$WORK/outside" "$TREE/away"   # followed
ln -s nowhere "$TREE/dangling"
ln -s loop "$TREE/loop"
# A device reached through a link. (The reference plug-in, built on the C++ library's file
# queries, cannot describe it under Wine: it is left to our plug-in there.)
if ! $UNDER_WINE || [[ $(basename "$PLUGIN") != *reference* ]]; then ln -s /dev/null "$TREE/device"; fi
if ! $UNDER_WINE; then  # (Windows has no FIFOs or sockets in folders)
  mkfifo "$TREE/fifo"
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$TREE/socket" 2>/dev/null
fi
# Names natively: ':' (which the Win32 layer carries in a private-use form) and raw bytes.
NAMES=$WORK/names
mkdir -p "$NAMES"
printf 'c' >"$NAMES/a:b"
RAW=raw-$'\xff\xfe'
if $LAYER_NAMES; then
  printf 'x' >"$NAMES/$RAW"
  printf 'y' >"$NAMES/back\\slash"
fi
# The cut folders and the ancestor each is the same folder as.
CUTS=("self: the same folder as the root" "sub/deeper/up: the same folder as sub"
      "sub/deeper/top: the same folder as the root" "sibling/deeper/up: the same folder as sibling"
      "sibling/deeper/top: the same folder as the root")

check_notes() {
  local file=$1 cut
  for cut in "${CUTS[@]}"; do check "$2: note '$cut'" grep -qxF "vexafs: note: $cut; cut, not followed" "$file"; done
  check "$2: only those notes" test "$(grep -c 'vexafs: note:' "$file")" -eq ${#CUTS[@]}
}

test_validate() {
  vexafs validate "$(sys_path "$TREE")" >"$WORK/out" 2>"$WORK/err"
  check "validate exit status 0 (got $?): $(head -5 "$WORK/out")" test "$(tail -1 "$WORK/out")" = "the plug-in agrees with the disk"
  check_notes "$WORK/err" validate
  finish "validate agrees on loops, links, dangling links and special files, and notes the cut folders"
}

test_tree_and_extract() {
  vexafs tree "$(sys_path "$TREE")" >"$WORK/out" 2>"$WORK/err"
  check "tree exit status" test $? -eq 0
  check_notes "$WORK/err" tree
  vexafs extract "$(sys_path "$TREE")" "$(sys_path "$WORK/dest")" >/dev/null 2>"$WORK/err"
  local rc=$? special
  # Special files cannot be copied: each is named with what the disk says it is.
  local specials=()
  [ -e "$TREE/device" ] && specials+=("device: $($UNDER_WINE && echo "a device, FIFO or socket" || echo "a character device")")
  [ -p "$TREE/fifo" ] && specials+=("fifo: a FIFO")
  [ -S "$TREE/socket" ] && specials+=("socket: a socket")
  # Natively the links that lead nowhere, which the plug-in does not list, are named too (as
  # cp -rL names them); under Wine the system's own search does not show them either.
  local lost=()
  $UNDER_WINE || lost=("dangling: a link that leads nowhere" "loop: a link in a loop of links")
  check "extract exit status $rc ($(grep -v note "$WORK/err" | head -3))" \
    test $rc -eq $((${#specials[@]} + ${#lost[@]} > 0 ? 1 : 0))
  for special in "${specials[@]}"; do
    check "extract: '$special: not copied'" grep -qxF "vexafs: $special: not copied" "$WORK/err"
  done
  for special in "${lost[@]}"; do
    check "extract: '$special; not copied'" grep -qxF "vexafs: $special; not copied" "$WORK/err"
  done
  check "extract: no other message ($(grep -v -e note -e 'not copied$' "$WORK/err" | head -3))" \
    test -z "$(grep '^vexafs: ' "$WORK/err" | grep -v -e 'vexafs: note: ' -e '[:;] not copied$')"
  check_notes "$WORK/err" extract
  check "a cut folder is extracted empty" test -d "$WORK/dest/self" -a -z "$(ls -A "$WORK/dest/self" 2>/dev/null)"
  check "a link to a folder outside is followed" cmp -s "$WORK/outside/o.txt" "$WORK/dest/away/o.txt"
  finish "tree and extract note the cut folders and follow other links; extract says what each special file is"
}

test_disk_names() {
  vexafs ls "$NAMES" >"$WORK/out" 2>&1
  check "ls exit status" test $? -eq 0
  check "ls: ':' shown as it is" grep -q '  a:b$' "$WORK/out"
  vexafs ls --json "$NAMES" >"$WORK/out.json" 2>&1
  check "--json: ':' as it is" jq -e 'any(.[]; .name == "a:b")' "$WORK/out.json" >/dev/null
  vexafs validate "$NAMES" >"$WORK/out" 2>&1
  check "validate agrees: $(head -3 "$WORK/out")" grep -qx "the plug-in agrees with the disk" "$WORK/out"
  vexafs extract "$NAMES" "$WORK/names-dest" >/dev/null 2>&1
  check "extract exit status" test $? -eq 0
  check "extract recreates ':' as it is" cmp -s "$NAMES/a:b" "$WORK/names-dest/a:b"
  if $LAYER_NAMES; then
    vexafs ls "$NAMES" >"$WORK/out" 2>&1
    check "ls: bytes that are not UTF-8 shown in octal" grep -qF '  raw-\377\376' "$WORK/out"
    check "ls: a backslash shown doubled" grep -qF '  back\\slash' "$WORK/out"
    vexafs ls --json "$NAMES" >"$WORK/out.json" 2>&1
    check "--json: a byte that is not UTF-8 as U+FFFD" jq -e 'any(.[]; .name == "raw-\ufffd\ufffd")' "$WORK/out.json" >/dev/null
    check "extract recreates bytes that are not UTF-8" cmp -s "$NAMES/$RAW" "$WORK/names-dest/$RAW"
    check "extract recreates a backslash in a name" cmp -s "$NAMES/back\\slash" "$WORK/names-dest/back\\slash"
  fi
  finish "ls, validate and extract use the disk's own names (':'$($LAYER_NAMES && echo ", '\\', bytes that are not UTF-8"))"
}

# Entries an ordinary user may not read, validated as nobody (root reads everything; Wine
# runs only as the owner of its prefix, so natively only): a file, an empty file and a folder
# of mode 000 are each one line that gives the system's reason, counted apart, and the exit
# status is 1, since they went unchecked; a difference elsewhere is counted as one.
test_unreadable_as_nobody() {
  if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    finish "unreadable entries (skipped: needs root and setpriv to run as nobody)"
    return
  fi
  local closed=$WORK/closed copies=$WORK/as-nobody
  mkdir -p "$closed/locked-folder" "$copies"
  printf 'secret' >"$closed/locked.txt"
  : >"$closed/locked-empty.txt"
  printf 'open' >"$closed/open.txt"
  printf 'inner' >"$closed/locked-folder/inner.txt"
  chmod 000 "$closed/locked.txt" "$closed/locked-empty.txt" "$closed/locked-folder"
  cp "$TOOL" "$PLUGIN" "$copies/"
  chmod -R a+rX "$copies"
  local as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups
                   "$copies/$(basename "$TOOL")" --plugin "$copies/$(basename "$PLUGIN")")
  local expected=("locked-empty.txt: unreadable on both sides: Permission denied"
                  "locked-folder: unreadable on both sides: Permission denied"
                  "locked.txt: unreadable on both sides: Permission denied")
  "${as_nobody[@]}" validate "$closed" >"$WORK/out" 2>"$WORK/err"
  check "exit status 1 while entries went unchecked (got $?)" test $? -eq 1
  printf '%s\n' "${expected[@]}" "0 differences; 3 entries neither side could read" >"$WORK/expected"
  check "one line per unreadable entry, counted apart: $(diff "$WORK/expected" "$WORK/out" | head -8)" \
    cmp -s "$WORK/expected" "$WORK/out"
  "${as_nobody[@]}" validate --json "$closed" >"$WORK/out.json" 2>/dev/null
  check "--json: the three entries, each once, with the system's reason" jq -e \
    'length == 3 and all(.[]; .problem == "unreadable on both sides" and .disk == "Permission denied")' "$WORK/out.json" >/dev/null
  if [[ $(basename "$PLUGIN") == vexafs_reference* ]]; then
    VEXAFS_REFERENCE_FAULTS="size=open.txt" "${as_nobody[@]}" validate "$closed" >"$WORK/out" 2>/dev/null
    check "a difference besides: exit status 1" test $? -eq 1
    check "a difference besides: counted apart" grep -qx "1 difference; 3 entries neither side could read" "$WORK/out"
  fi
  # A destination nobody may write to: the error names the file, not its temporary.
  mkdir -p "$WORK/closed-dest"
  chmod 755 "$WORK/closed-dest"
  rm -f "$closed/locked.txt" "$closed/locked-empty.txt"
  chmod 755 "$closed/locked-folder"
  rm -rf "$closed/locked-folder"
  "${as_nobody[@]}" extract "$closed" "$WORK/closed-dest" >/dev/null 2>"$WORK/err"
  check "extract into a folder nobody may write: exit status 1 (got $?)" test $? -eq 1
  check "extract: the file is named, not its temporary: $(head -3 "$WORK/err")" \
    grep -qxF "vexafs: $WORK/closed-dest/open.txt: Permission denied" "$WORK/err"
  finish "entries neither side can read, validated as nobody: one line each, counted apart, exit status 1"
}

echo "# disk rules: $(basename "$TOOL") with $(basename "$PLUGIN")"
test_validate
test_tree_and_extract
$UNDER_WINE || test_disk_names
$UNDER_WINE || test_unreadable_as_nobody
summary
