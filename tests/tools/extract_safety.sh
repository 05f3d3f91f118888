#!/usr/bin/env bash
# The host tool as the host of a plug-in it cannot trust: the reference plug-in's hostile
# listing (names with separators, ".", "..", an empty name, a drive or stream mark, control
# characters) extracted into a fresh destination and into one that already holds links named
# like its entries. Nothing may appear or change outside the destination; every refused entry
# is reported; names are shown escaped and carried exactly in JSON.
# Usage: extract_safety.sh TOOL REFERENCE_PLUGIN [RUNNER]   (RUNNER: the Wine runner)
set -u

TOOL=$1
PLUGIN=$2
RUNNER=${3:-}
WORK_NAME=vexafs-safety
source "$(dirname "$0")/case_support.sh"

vexafs() {
  if $UNDER_WINE; then "$RUNNER" "$TOOL" --plugin "$(sys_path "$PLUGIN")" "$@"
  else "$TOOL" --plugin "$PLUGIN" "$@"; fi
}
# Everything below the destination's parent AREA except the destination itself (path, type,
# size, mode, time, link target); the parent's own time changes when the destination is made.
outside_listing() {
  (cd "$AREA" && find . -mindepth 1 -path ./dest -prune -o -printf '%p\t%y\t%s\t%m\t%T@\t%l\n' | LC_ALL=C sort)
}
# The destination's entries and their types, byte for byte (od -c).
dest_listing() { (cd "$AREA/dest" && find . -mindepth 1 -printf '%P %y\n' | LC_ALL=C sort | od -c | sed 's/^[0-9]* *//'); }

ESC=$'\033'
CONTROL_NAMES=("${ESC}[31mred${ESC}[0m.txt" $'new\nline.txt')
# Names every build refuses, and (shown escaped) how the refusal names them.
REFUSED=('' '.' '..' '../escape.txt' '/abs-escape.txt' 'sub/../../up.txt' '..\\bs-escape.txt')
$UNDER_WINE && REFUSED+=('a:b.txt')

# The entries that may appear in the destination: the plain ones; natively also the names
# that hold ':' and control characters, which POSIX names can hold.
expected_dest() {
  mkdir -p "$WORK/expected/okdir"
  : >"$WORK/expected/ok.txt"
  : >"$WORK/expected/okdir/inner.txt"
  if ! $UNDER_WINE; then
    : >"$WORK/expected/a:b.txt"
    local name
    for name in "${CONTROL_NAMES[@]}"; do : >"$WORK/expected/$name"; done
  fi
  (cd "$WORK/expected" && find . -mindepth 1 -printf '%P %y\n' | LC_ALL=C sort | od -c | sed 's/^[0-9]* *//')
  rm -rf "$WORK/expected"
}

run_extract() {
  outside_listing >"$WORK/before"
  VEXAFS_REFERENCE_HOSTILE=1 vexafs extract "$(sys_path "$AREA/src")" "$(sys_path "$AREA/dest")" \
    >"$WORK/out" 2>"$WORK/err"
  RC=$?
  outside_listing >"$WORK/after"
}

check_refusals() {
  local name
  for name in "${REFUSED[@]}"; do
    check "refusal of '$name' reported" grep -qF "vexafs: unsafe name \"$name\" in the root (" "$WORK/err"
  done
  check "'.' and '..' refused with everything below them" \
    test "$(grep -c '^vexafs: unsafe name .*: not extracted, nor anything below it' "$WORK/err")" -eq 2
  if $UNDER_WINE; then  # Windows names cannot hold control characters: one error each
    check "names Windows cannot create are reported" \
      test "$(grep -c 'a name this system cannot create' "$WORK/err")" -eq 2
  fi
  check "no raw control character on standard error" bash -c "! grep -q \$'\\033' '$WORK/err'"
  check "exit status 1 (got $RC)" test "$RC" -eq 1
}

test_fresh_destination() {
  run_extract
  check "nothing outside the destination changed" diff -u "$WORK/before" "$WORK/after"
  check "only the safe entries are in the destination" diff <(expected_dest) <(dest_listing)
  check "ok.txt holds its content" test "$(cat "$AREA/dest/ok.txt")" = ok.txt
  check_refusals
  finish "hostile names into a fresh destination: only the safe ones appear, inside it"
}

test_destination_with_links() {
  rm -rf "$AREA/dest"
  mkdir -p "$AREA/dest" "$AREA/outside-dir"
  printf 'outside\n' >"$AREA/outside.txt"
  ln -s ../outside.txt "$AREA/dest/ok.txt"
  ln -s ../outside-dir "$AREA/dest/okdir"
  run_extract
  check "nothing outside the destination changed" diff -u "$WORK/before" "$WORK/after"
  check "outside.txt keeps its content" test "$(cat "$AREA/outside.txt")" = outside
  check "ok.txt: the link is replaced by the file" test -f "$AREA/dest/ok.txt" -a ! -L "$AREA/dest/ok.txt"
  check "ok.txt holds its content" test "$(cat "$AREA/dest/ok.txt")" = ok.txt
  check "okdir: the link stays and is not followed" test -L "$AREA/dest/okdir"
  check "the link to a folder is reported" grep -q 'okdir: exists and is a link.* (a link there is not followed)' "$WORK/err"
  check_refusals
  rm -rf "$AREA/outside-dir" "$AREA/outside.txt"
  finish "hostile names into a destination holding links named like entries: no link followed"
}

test_shown_names() {
  VEXAFS_REFERENCE_HOSTILE=1 vexafs ls "$(sys_path "$AREA/src")" >"$WORK/ls" 2>&1
  check "ls exit status" test $? -eq 0
  VEXAFS_REFERENCE_HOSTILE=1 vexafs tree "$(sys_path "$AREA/src")" >"$WORK/tree" 2>&1
  check "tree exit status" test $? -eq 0
  local file
  for file in ls tree; do
    check "$file: no raw escape character" bash -c "! grep -q \$'\\033' '$WORK/$file'"
    check "$file: the escape sequence shown escaped" grep -qF '\033[31mred\033[0m.txt' "$WORK/$file"
    check "$file: the line feed shown escaped" grep -qF 'new\nline.txt' "$WORK/$file"
    check "$file: a backslash shown doubled" grep -qF '..\\bs-escape.txt' "$WORK/$file"
  done
  VEXAFS_REFERENCE_HOSTILE=1 vexafs info >"$WORK/info" 2>&1
  check "info exit status" test $? -eq 0
  check "info: no raw escape character" bash -c "! grep -q \$'\\033' '$WORK/info'"
  check "info: the plug-in's name shown escaped" grep -qF 'Reference \033[31mhostile\033[0m plug-in' "$WORK/info"
  VEXAFS_REFERENCE_HOSTILE=1 vexafs ls --json "$(sys_path "$AREA/src")" >"$WORK/ls.json" 2>/dev/null
  check "--json carries the exact names" jq -e --arg a "${CONTROL_NAMES[0]}" --arg b "${CONTROL_NAMES[1]}" \
    '[.[].name] | index($a) != null and index($b) != null and index("..\\bs-escape.txt") != null' "$WORK/ls.json" >/dev/null
  finish "ls, tree and info show control characters escaped; --json carries the names exactly"
}

# A manifest line cannot be forged by a name: a name that holds a line feed followed by a
# line of its own stays one escaped line. (Only POSIX names can hold a line feed.)
test_manifest_lines() {
  local tree=$WORK/forge
  mkdir -p "$tree"
  local fake
  fake=$(printf 'x' | sha256sum | cut -d' ' -f1)
  printf 'a' >"$tree/name"$'\n'"$fake  forged"$'\r'
  vexafs validate --sha256 "$WORK/forge.sha256" "$tree" >/dev/null 2>&1
  check "validate --sha256 exit status" test $? -eq 0
  check "one line for one file" test "$(wc -l <"$WORK/forge.sha256")" -eq 1
  check "sha256sum -c accepts it" bash -c "cd '$tree' && sha256sum -c --quiet '$WORK/forge.sha256'"
  rm -rf "$tree"
  finish "a name with a line feed and carriage return cannot forge a manifest line"
}

echo "# extract safety: $(basename "$TOOL") with $(basename "$PLUGIN")"
AREA=$WORK/area
mkdir -p "$AREA/src"
test_fresh_destination
test_destination_with_links
test_shown_names
$UNDER_WINE || test_manifest_lines
summary
