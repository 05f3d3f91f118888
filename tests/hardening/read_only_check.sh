#!/usr/bin/env bash
# The plug-in never writes to the folder it shows: runs the host tool's tree, validate,
# extract (into a folder beside the source) and, where the build has it, image under strace and fails when any traced call opened
# something in the source for writing, created, renamed, truncated or removed anything there,
# or wrote through a descriptor of it; then checks that the source's contents, sizes, modes and
# modification times are exactly as before.
# Usage: read_only_check.sh <vexafs program> <plug-in file>
set -euo pipefail

tool=$1
plugin=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"' EXIT
work=$(realpath "$work")
src="$work/source"
dest="$work/copy"

# A tree with the shapes a walk meets: nesting, empty file and folder, hidden and read-only
# entries, a name with spaces and one outside ASCII, and a file large enough for several reads.
mkdir -p "$src/docs/deep/deeper" "$src/empty folder" "$src/ünïcode"
printf 'alpha\n' > "$src/a.txt"
: > "$src/zero"
printf 'hidden' > "$src/.hidden"
head -c 3000000 /dev/urandom > "$src/docs/big.bin"
seq 1 5000 > "$src/docs/deep/numbers.txt"
printf 'deep' > "$src/docs/deep/deeper/end.txt"
printf 'unicode' > "$src/ünïcode/naïve café.txt"
printf 'locked' > "$src/docs/read-only.txt"
chmod 444 "$src/docs/read-only.txt"
find "$src" -exec touch -h -d '2001-02-03 04:05:06' {} +

snapshot() {
  (cd "$src" && find . -printf '%p|%y|%s|%m|%T@\n' | LC_ALL=C sort &&
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
before=$(snapshot)

# LeakSanitizer cannot run under ptrace (sanitized builds); the test suites check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
syscalls=openat,open,creat,unlink,unlinkat,rename,renameat2,truncate,ftruncate,write,pwrite64
run() {  # run <name> <tool arguments...>
  local name=$1; shift
  if ! (cd "$work" && strace -f -y -qq -s 4096 -o "$work/trace.$name" -e trace=$syscalls \
        "$tool" "$1" --plugin "$plugin" "${@:2}" > "$work/out.$name" 2>&1); then
    echo "FAIL: vexafs $name exited with an error:"; cat "$work/out.$name"; exit 1
  fi
}
run tree tree "$src"
run validate validate "$src"
run extract extract "$src" "$dest"
if "$tool" image --help > /dev/null 2>&1 && command -v bsdtar > /dev/null; then
  run image image "$src" "$work/image.iso"
  mkdir "$work/from-image" && bsdtar -x -f "$work/image.iso" -C "$work/from-image"
  if ! diff -r "$src" "$work/from-image" > "$work/image.diff"; then
    echo "FAIL: the image's content differs from the source:"; cat "$work/image.diff"; exit 1
  fi
fi

# One line per offending call. Relative names are resolved against the directory that strace
# shows for the descriptor before them (-y), which is the working directory for AT_FDCWD.
offences=$(cat "$work"/trace.* | awk -v src="$src" '
  function inside(path) { return path == src || index(path, src "/") == 1 }
  function resolve(name, dir,    parts, n, i, out, depth, kept) {
    n = split(substr(name, 1, 1) == "/" ? name : dir "/" name, parts, "/")
    depth = 0
    for (i = 1; i <= n; ++i) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == "..") { if (depth > 0) --depth; continue }
      kept[++depth] = parts[i]
    }
    out = ""
    for (i = 1; i <= depth; ++i) out = out "/" kept[i]
    return out == "" ? "/" : out
  }
  {
    if (!match($0, /^[0-9]+ +[a-z0-9_]+\(/)) next
    call = substr($0, RSTART, RLENGTH - 1); sub(/^[0-9]+ +/, "", call)
    rest = substr($0, RSTART + RLENGTH)
    bad = 0
    if (call == "write" || call == "pwrite64" || call == "ftruncate") {
      if (match(rest, /^[0-9]+<[^>]*>/)) {
        fd = substr(rest, RSTART, RLENGTH); sub(/^[0-9]+</, "", fd); sub(/>$/, "", fd)
        bad = inside(fd)
      }
    } else {
      opening = call == "open" || call == "openat" || call == "creat"
      if (opening && call != "creat" && rest !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND/) next
      # Every name argument, resolved; for opens also the file the call returned.
      dir = ""; text = rest
      while (match(text, /<[^>]*>|"([^"\\]|\\.)*"/)) {
        token = substr(text, RSTART, RLENGTH); text = substr(text, RSTART + RLENGTH)
        if (substr(token, 1, 1) == "<") dir = substr(token, 2, length(token) - 2)
        else if (inside(resolve(substr(token, 2, length(token) - 2), dir))) bad = 1
      }
      if (opening && match(rest, /= [0-9]+<[^>]*>/)) {
        opened = substr(rest, RSTART, RLENGTH); sub(/^= [0-9]+</, "", opened); sub(/>$/, "", opened)
        if (inside(opened)) bad = 1
      }
    }
    if (bad) print
  }')
if [ -n "$offences" ]; then
  echo "FAIL: calls that change the source folder:"; echo "$offences"; exit 1
fi

after=$(snapshot)
if [ "$before" != "$after" ]; then
  echo "FAIL: the source folder changed:"; diff <(echo "$before") <(echo "$after") || true; exit 1
fi
if ! diff -r "$src" "$dest" > "$work/copy.diff"; then
  echo "FAIL: the extracted copy differs from the source:"; cat "$work/copy.diff"; exit 1
fi
opens=$(cat "$work"/trace.* | grep -c "<$src" || true)
echo "read-only check: $(ls "$work" | sed -n 's/^trace\.//p' | tr '\n' ' ')traced; $opens calls touched the source, none for writing"
