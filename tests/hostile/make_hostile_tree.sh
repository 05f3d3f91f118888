#!/usr/bin/env bash
# Makes the hostile tree in DEST (emptied first): names that real disks hold and Windows
# rules would change, links that loop, lead nowhere or leave the tree, special files, a deep
# path and a long one for a relative mount. Every regular file holds a text of its own, so a
# reader can tell which file it was given. Usage: make_hostile_tree.sh DEST
set -euo pipefail
dest=$1
rm -rf "$dest"
mkdir -p "$dest/tree" "$dest/outside/small"
printf 'outside small' >"$dest/outside/small/f"
cd "$dest/tree"

# names/: every file opens to "names <n>", n its line below.
mkdir names
n=0
while IFS= read -r name; do
  n=$((n + 1))
  printf 'names %d' "$n" >"names/$name"
done <<'NAMES'
name
name.
name..
b
b 
b. .
...
nul
con.txt
aux
com1
lpt1.log
a:b
star*
what?
quote"
less<
more>
pipe|
back\slash
NAMES
printf 'names raw' >"names/raw-$(printf '\377\376')"
printf 'names long' >"names/$(printf 'l%.0s' $(seq 251)).txt"
# alone/: names the system's rules would change, without the entry they would change into.
mkdir alone
printf 'alone space' >"alone/space "
printf 'alone dot' >alone/dot.
mkdir folders folders/dir folders/dir. "folders/dir " folders/con
printf 'dir' >folders/dir/f
printf 'dir dot' >folders/dir./f
printf 'dir space' >"folders/dir /f"
printf 'con' >folders/con/f

# loops/: links to an ancestor, to the root and to "." twice; a sibling and a folder outside.
mkdir -p loops/inner sibling
printf 'sibling' >sibling/f
ln -s .. loops/inner/up
ln -s ../.. loops/inner/root
ln -s . loops/here
ln -s . loops/again
ln -s ../sibling loops/sib
ln -s ../../outside/small loops/outside
ln -s nowhere loops/dangling
ln -s self loops/self

# special/: a named pipe, a socket and a device node (where this user may make one).
mkdir special
printf 'special plain' >special/plain
mkfifo special/fifo
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' special/sock
mknod special/dev c 1 3 2>/dev/null || true

# deep/: a chain of folders whose last one lies 3,900 characters or more from the file
# system's root (and below the system's own limit of 4,096 bytes for a path).
segment=$(printf 'd%.0s' $(seq 99))
deep=deep
while [ $((${#dest} + 6 + ${#deep})) -lt 3900 ]; do deep="$deep/$segment"; done
mkdir -p "$deep"
printf 'bottom' >"$deep/bottom.txt"

# mnt/: what the mount forms name; long/ is 1,250 characters below mnt.
mkdir -p mnt/d1/d2
printf 'd1 file' >mnt/d1/f
printf 'd2 file' >mnt/d1/d2/g
segment=$(printf 'm%.0s' $(seq 249))
long=long
while [ ${#long} -lt 1250 ]; do long="$long/$segment"; done
mkdir -p "mnt/$long"
printf 'long leaf' >"mnt/$long/leaf.txt"
printf '%s' "$long" >"$dest/long-relative-path"
