#!/usr/bin/env bash
# `vexafs validate` on a folder of this machine that no test made (natively, or the Windows
# tool under Wine on its Z: form): it must exit 0. Exits 77 (skipped) where the folder does
# not exist.
# A walk that does not end (a plug-in that follows a loop) fails at a memory cap of 4 GiB of
# address space instead of exhausting the machine (not under the sanitizers, whose shadow
# memory needs far more address space; pass 0 as CAP there).
# Usage: validate_real_folder.sh TOOL FOLDER CAP [RUNNER]   (RUNNER: the Wine runner)
set -u
TOOL=$1
FOLDER=$2
CAP=$3
RUNNER=${4:-}
if [ ! -d "$FOLDER" ]; then
  echo "skipped: $FOLDER does not exist here"
  exit 77
fi
[ "$CAP" = 0 ] || ulimit -v $((4 * 1024 * 1024))
OUT=$(mktemp /tmp/vexafs-real.XXXXXX)
trap 'rm -f "$OUT"' EXIT
if [ -n "$RUNNER" ]; then
  "$RUNNER" "$TOOL" validate "Z:${FOLDER//\//\\}" >"$OUT" 2>/dev/null
else
  "$TOOL" validate "$FOLDER" >"$OUT" 2>/dev/null
fi
rc=$?
echo "vexafs validate $FOLDER: exit status $rc"
head -40 "$OUT"
[ "$(wc -l <"$OUT")" -gt 40 ] && tail -1 "$OUT"
exit "$rc"
