#!/usr/bin/env bash
# The tool's validate on every file-system profile of the native layer (VEXA_FS_PROFILE): a
# tree with stamps on odd seconds in summer and in winter, a link back up and one to a sibling
# must agree with the disk on each, in UTC and in a zone with daylight saving time.
# Usage: validate_on_profiles.sh <vexafs program> <plug-in file>
set -euo pipefail

tool=$1
plugin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src="$work/tree"

mkdir -p "$src/a/b/c" "$src/d" "$src/empty"
printf 'one' > "$src/a/one.txt"
printf 'two' > "$src/a/b/two.txt"
printf 'three' > "$src/a/b/c/three.txt"
printf 'four' > "$src/d/four.txt"
ln -s ../.. "$src/a/b/up"
ln -s ../d "$src/a/toD"
touch -h -d '2026-07-01 12:00:05 UTC' "$src/a/one.txt" "$src/d/four.txt"
touch -h -d '2026-01-15 08:30:07 UTC' "$src/a/b/two.txt" "$src/a/b/c/three.txt"

failed=0
for profile in native fat32 exfat smb no-ids case-sensitive no-list-open; do
  for zone in UTC0 'CET-1CEST,M3.5.0,M10.5.0/3'; do
    if ! out=$(VEXA_FS_PROFILE=$profile TZ=$zone "$tool" --plugin "$plugin" validate "$src" 2>&1); then
      printf 'profile %s, TZ=%s: validate failed:\n%s\n' "$profile" "$zone" "$out"
      failed=1
    elif ! grep -q '^the plug-in agrees with the disk$' <<<"$out"; then
      printf 'profile %s, TZ=%s: no agreement:\n%s\n' "$profile" "$zone" "$out"
      failed=1
    fi
  done
done
exit $failed
