#!/usr/bin/env bash
# Names the Windows build's system lists but cannot resolve by their long form ('*', '?', a
# '\' inside a name, made on the disk's own side) are shown under their short names, which
# reach the file; every other name under its own, in the C, Japanese and Russian locales.
# Natively every name is the disk's own.
# Usage: short_names.sh TOOL PLUGIN [RUNNER]
set -u

TOOL=$1
PLUGIN=$2
RUNNER=${3:-}
WORK_NAME=vexafs-short-names
source "$(dirname "$0")/case_support.sh"

# The tool in the locale LOCALE.
vexafs() {
  if $UNDER_WINE; then env LANG="$LOCALE" LC_ALL="$LOCALE" timeout 120 "$RUNNER" "$TOOL" --plugin "$(sys_path "$PLUGIN")" "$@"
  else env LANG="$LOCALE" LC_ALL="$LOCALE" timeout 60 "$TOOL" --plugin "$PLUGIN" "$@"; fi
}

TREE=$WORK/tree
mkdir -p "$TREE"
UNREACHABLE=('star*name.txt' 'what?.txt')
# (The tool takes '\' in a path as a separator: natively such a name cannot be asked for.)
$UNDER_WINE && UNREACHABLE+=('back\slash.txt')
KEPT=('Quarterly report 2026.txt' 'a:b long name.txt' 'short.txt')
for name in "${UNREACHABLE[@]}" "${KEPT[@]}"; do printf '%s' "$name" >"$TREE/$name"; done

for LOCALE in C.UTF-8 ja_JP.UTF-8 ru_RU.UTF-8; do
  names=$(vexafs ls --json "$(sys_path "$TREE")" |
          python3 -c 'import json, sys; print("\n".join(e["name"] for e in json.load(sys.stdin)))')
  for name in "${KEPT[@]}"; do
    check "$LOCALE: '$name' listed by its own name" grep -qxF -- "$name" <<<"$names"
  done
  for name in "${UNREACHABLE[@]}"; do
    if $UNDER_WINE; then
      check "$LOCALE: '$name' not listed under a name that cannot reach it" \
        bash -c '! grep -qxF -- "$1" <<<"$2"' _ "$name" "$names"
    else
      check "$LOCALE: '$name' listed by its own name" grep -qxF -- "$name" <<<"$names"
    fi
  done
  # Whatever is shown reaches the file it names.
  while IFS= read -r shown; do
    content=$(vexafs cat "$(sys_path "$TREE")" "$shown")
    check "$LOCALE: '$shown' reads" test -n "$content"
  done <<<"$names"
  check "$LOCALE: $(( ${#UNREACHABLE[@]} + ${#KEPT[@]} )) entries" test "$(wc -l <<<"$names")" -eq $(( ${#UNREACHABLE[@]} + ${#KEPT[@]} ))
  finish "short names, $LOCALE"
done
summary
