#!/bin/sh
# Runs a Windows program under Wine with a folder of its own appended as its last argument
# (as a Windows path): a fresh folder holding, as empty files, every name of the test tree
# that another file of its folder has in another letter case (the case twins of
# TreeOnDisk.c). Wine makes no such file itself, since a name reaches a file of the same
# name in any case; the program fills them. The folder goes afterwards.
# Usage: with_case_twins.sh RUNNER PROGRAM [ARGUMENTS...]
runner=$1
shift
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/zeta" &&
  touch "$folder/zeta/one.txt" "$folder/zeta/ONE.TXT" "$folder/zeta/One.txt" \
        "$folder/small.bin" "$folder/SMALL.BIN" || exit 1
"$runner" "$@" "Z:$(printf '%s' "$folder" | tr / '\\')"
