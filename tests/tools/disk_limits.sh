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

# make_chain ROOT LEVELS NAME_LENGTH: folders nested LEVELS deep, each name NAME_LENGTH long
# (d000yyy...), with a file of a 255-byte name holding "deep" at the bottom; made one folder at
# a time, as no path length limits that.
make_chain() {
  python3 - "$@" <<'PY'
import os, sys
root, levels, length = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
os.makedirs(root, exist_ok=True)
fd = os.open(root, os.O_RDONLY)
for i in range(levels):
    name = ('d%03d' % i).ljust(length, 'y')
    os.mkdir(name, dir_fd=fd)
    nfd = os.open(name, os.O_RDONLY, dir_fd=fd); os.close(fd); fd = nfd
f = os.open('f' * 251 + '.txt', os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
os.write(f, b'deep\n'); os.close(f); os.close(fd)
PY
}

# Paths past 4,096 bytes: natively every entry is reached (the Win32 form reaches 32,767
# characters); under Wine, whose limit is its host's 4,096 bytes, the folder where the system
# stops is named. Past 32,767 characters the folder is named in both builds. A destination
# longer than 260 characters is written like any other.
test_long() {
  local deep=$WORK/deep deeper=$WORK/deeper cmd
  make_chain "$deep" 30 200
  make_chain "$deeper" 135 250
  for cmd in tree extract validate; do
    local args=($cmd "$(sys_path "$deep")")
    [ "$cmd" = extract ] && args+=("$(sys_path "$WORK/deep-dest")")
    vexafs "${args[@]}" >"$WORK/out" 2>"$WORK/err"
    local rc=$?
    if $UNDER_WINE; then
      check "$cmd (Wine): exit status 1 (got $rc)" test $rc -eq 1
      # (extract meets the limit first on its destination side, validate on both sides)
      check "$cmd (Wine): the folder where the system stops is named" \
        grep -qE ": (cannot list (on disk|through the plug-in)|unreadable on both sides: |General failure \(error 31\))" \
        "$WORK/err" "$WORK/out"
    else
      check "$cmd: exit status 0 (got $rc): $(tail -c 300 "$WORK/err")" test $rc -eq 0
    fi
  done
  if ! $UNDER_WINE; then
    vexafs tree "$deep" >"$WORK/out" 2>&1
    check "tree: every entry: $(tail -1 "$WORK/out")" grep -q '^30 folders, 1 file, 5 bytes' "$WORK/out"
    check "extract: the deepest file whole" test "$(find "$WORK/deep-dest" -type f -execdir cat {} +)" = deep
  fi
  vexafs tree "$(sys_path "$deeper")" >"$WORK/out" 2>"$WORK/err"
  check "past 32,767 characters: tree exit status 1 (got $?)" test $? -eq 1
  check "past 32,767 characters: the folder is named" grep -q ": cannot list on disk (.*); shown empty$" "$WORK/err"
  local long_dest=$WORK/$(printf 'L%.0s' {1..200})/$(printf 'M%.0s' {1..200})
  mkdir -p "$(dirname "$long_dest")" "$WORK/small/sub"
  printf 'small' >"$WORK/small/sub/s.txt"
  vexafs extract "$(sys_path "$WORK/small")" "$(sys_path "$long_dest")" >/dev/null 2>"$WORK/err"
  check "a destination of 400 characters: exit status 0 (got $?): $(tail -c 300 "$WORK/err")" test $? -eq 0
  check "a destination of 400 characters: the file whole" test "$(cat "$long_dest/sub/s.txt" 2>/dev/null)" = small
  finish "paths past 4,096 bytes and 32,767 characters, and a destination past 260 characters"
}

# Time stamps past 2038: the last second of 32-bit time, the first after it, 2099, 2107 (past
# unsigned 32-bit seconds) and 3000, the last year Windows' 64-bit times hold.
STAMPS=("2038-01-19 03:14:07" "2038-01-19 03:14:08" "2099-12-31 12:00:00" "2107-06-01 00:00:00" "3000-01-01 00:00:00")
test_times() {
  # A file system that holds every stamp (ext4 ends in 2446; tmpfs does not), if there is one.
  local src
  src=$(mktemp -d /dev/shm/vexafs-times.XXXXXX 2>/dev/null) || src=$WORK/times
  mkdir -p "$src"
  local stamp name seconds held=()
  for stamp in "${STAMPS[@]}"; do
    name=t-${stamp// /-}; name=${name//:/}
    printf 'x' >"$src/$name"
    touch -d "$stamp UTC" "$src/$name"
    seconds=$(date -u -d "$stamp" +%s)
    if [ "$(stat -c %Y "$src/$name")" = "$seconds" ]; then held+=("$stamp"); else rm "$src/$name"; echo "# $stamp: this file system cannot hold it"; fi
  done
  check "the disk holds the stamps up to 2107 at least" test ${#held[@]} -ge 4
  export TZ=UTC
  vexafs ls "$(sys_path "$src")" >"$WORK/out" 2>&1
  for stamp in "${held[@]}"; do
    name=t-${stamp// /-}; name=${name//:/}
    check "ls shows $stamp: $(grep "$name" "$WORK/out")" grep -q "  $stamp  .*$name\$" "$WORK/out"
  done
  vexafs validate "$(sys_path "$src")" >"$WORK/out" 2>&1
  check "validate agrees: $(grep -v '^checked' "$WORK/out" | head -5)" grep -qx "the plug-in agrees with the disk" "$WORK/out"
  local dest=$src-dest  # on the same file system
  vexafs extract "$(sys_path "$src")" "$(sys_path "$dest")" >/dev/null 2>"$WORK/err"
  check "extract exit status 0 (got $?): $(head -3 "$WORK/err")" test $? -eq 0
  for stamp in "${held[@]}"; do
    name=t-${stamp// /-}; name=${name//:/}
    check "extract keeps $stamp" test "$(stat -c %Y "$dest/$name" 2>/dev/null)" = "$(date -u -d "$stamp" +%s)"
  done
  [[ $src == /dev/shm/* ]] && rm -rf "$src" "$dest"
  finish "time stamps ${held[*]/%/,} are shown, compared and extracted exactly"
}

# Folders whose names end in a dot or a space (real: /usr/share/maven-repo/org/apache.), which
# Windows reaches only through the long form (\\?\).
DOT_NAMES=("apache." "space " "two.." "dot space. ")
long_form() { if $UNDER_WINE; then printf '\\\\?\\%s' "$(sys_path "$1")"; else printf '%s' "$1"; fi; }
test_dots() {
  local src=$WORK/dots name
  for name in "${DOT_NAMES[@]}"; do
    mkdir -p "$src/$name/sub"
    printf '%s' "in $name" >"$src/$name/f.txt"
    printf '%s' "below $name" >"$src/$name/sub/g.txt"
  done
  vexafs tree "$(sys_path "$src")" >"$WORK/out" 2>&1
  check "tree: every entry: $(tail -1 "$WORK/out")" grep -q "^$((2 * ${#DOT_NAMES[@]})) folders, $((2 * ${#DOT_NAMES[@]})) files" "$WORK/out"
  vexafs validate "$(sys_path "$src")" >"$WORK/out" 2>&1
  check "validate agrees: $(grep -v '^checked' "$WORK/out" | head -3)" grep -qx "the plug-in agrees with the disk" "$WORK/out"
  vexafs extract "$(sys_path "$src")" "$(sys_path "$WORK/dots-dest")" >/dev/null 2>"$WORK/err"
  check "extract exit status 0 (got $?): $(head -3 "$WORK/err")" test $? -eq 0
  for name in "${DOT_NAMES[@]}"; do
    check "extract fills '$name'" cmp -s "$src/$name/f.txt" "$WORK/dots-dest/$name/f.txt"
    check "extract fills '$name/sub'" cmp -s "$src/$name/sub/g.txt" "$WORK/dots-dest/$name/sub/g.txt"
    vexafs ls "$(long_form "$src/$name")" >"$WORK/out" 2>&1
    check "ls '$name' in the long form: $(head -2 "$WORK/out")" grep -q '  f\.txt$' "$WORK/out"
  done
  vexafs extract "$(long_form "$src/apache.")" "$(long_form "$WORK/into.")" >/dev/null 2>"$WORK/err"
  check "extract into a destination ending in a dot: $(head -2 "$WORK/err")" cmp -s "$src/apache./sub/g.txt" "$WORK/into./sub/g.txt"
  finish "folders whose names end in a dot or a space are listed, compared and filled"
}

# Names that differ only in case (real: /usr/share/doc/libffi-dev/html holds Index.html and
# index.html). Each row: two names, "file" or "folder". Where the destination folds case
# (Windows, Wine) one of each pair is extracted whole and the other is named; natively both.
CASE_ROWS=("Index.html index.html file" "Dir dir folder" "Ärger.txt ärger.txt file")
test_case() {
  local src=$WORK/cased dest=$WORK/cased-dest row a b kind name
  mkdir -p "$src"
  for row in "${CASE_ROWS[@]}"; do
    read -r a b kind <<<"$row"
    for name in "$a" "$b"; do
      if [ "$kind" = folder ]; then mkdir -p "$src/$name"; printf '%s' "in $name" >"$src/$name/$name.txt"
      else printf '%s' "content of $name" >"$src/$name"; fi
    done
  done
  vexafs extract "$(sys_path "$src")" "$(sys_path "$dest")" >/dev/null 2>"$WORK/err"
  local rc=$?
  if ! $UNDER_WINE; then
    check "exit status 0 (got $rc): $(head -3 "$WORK/err")" test $rc -eq 0
    check "every entry extracted" diff -r "$src" "$dest"
    check "six files" test "$(find "$dest" -type f | wc -l)" -eq 6
    finish "names that differ only in case are all extracted where the file system tells them apart"
    return
  fi
  check "exit status 1 (got $rc)" test $rc -eq 1
  for row in "${CASE_ROWS[@]}"; do
    read -r a b kind <<<"$row"
    local kept=$a other=$b
    grep -q "^vexafs: $a: not extracted" "$WORK/err" && { kept=$b; other=$a; }
    local below=""
    [ "$kind" = folder ] && below=", nor anything below it"
    check "$other: named: $(grep -F "$other" "$WORK/err")" grep -qxF \
      "vexafs: $other: not extracted$below: the destination already holds $kept, and this file system does not tell the two names apart" "$WORK/err"
    if [ "$kind" = folder ]; then
      check "$kept extracted whole, nothing of $other in it" \
        test "$(ls "$dest/$kept")" = "$kept.txt" -a "$(cat "$dest/$kept/$kept.txt")" = "in $kept"
    else
      check "$kept extracted whole" test "$(cat "$dest/$kept")" = "content of $kept"
    fi
  done
  check "no temporary file left" test -z "$(find "$dest" -name '*.part')"
  finish "of names that differ only in case, one is extracted whole and the other named"
}

# Names Windows cannot hold (Wine lists POSIX names with them as they are, and they are
# reached by their short names). Both sides must see the same names: both builds agree.
FORBIDDEN_NAMES=('lt<gt>' 'q?' 's*' 'pi|pe' 'quo"te')
test_forbidden() {
  local src=$WORK/forbidden name
  mkdir -p "$src/fold?er"
  printf 'inside' >"$src/fold?er/in.txt"
  for name in "${FORBIDDEN_NAMES[@]}"; do printf '%s' "content of $name" >"$src/$name"; done
  vexafs validate "$(sys_path "$src")" >"$WORK/out" 2>&1
  check "validate exit status 0 (got $?)" test $? -eq 0
  check "validate agrees: $(grep -v '^checked' "$WORK/out" | head -8)" grep -qx "the plug-in agrees with the disk" "$WORK/out"
  check "every file compared: $(grep '^checked [0-9]* files' "$WORK/out")" grep -q "^checked 6 files" "$WORK/out"
  # A control character: Wine gives such a name no short name and opens it by no path, so
  # there both sides say they cannot open it; natively it is read like any other.
  local control=$WORK/control
  mkdir -p "$control"
  printf 'x' >"$control/ctl"$'\x01'"x"
  vexafs validate "$(sys_path "$control")" >"$WORK/out" 2>&1
  local rc=$?
  if $UNDER_WINE; then
    check "control character (Wine): exit status 1 (got $rc)" test $rc -eq 1
    check "control character (Wine): neither side can open it" grep -q '^ctl\\001x: unreadable on both sides: ' "$WORK/out"
    check "control character (Wine): not a special file" bash -c '! grep -q "special file" "$1"' _ "$WORK/out"
  else
    check "control character: agrees (got $rc): $(grep -v '^checked' "$WORK/out" | head -3)" grep -qx "the plug-in agrees with the disk" "$WORK/out"
  fi
  finish "names Windows cannot hold are seen alike by both sides"
}

echo "# disk limits ($CASE): $(basename "$TOOL") with $(basename "$PLUGIN")"
case $CASE in
  unlisted) test_unlisted ;;
  long) test_long ;;
  times) test_times ;;
  dots) test_dots ;;
  case) test_case ;;
  forbidden) test_forbidden ;;
  *) echo "unknown case $CASE"; exit 2 ;;
esac
summary
