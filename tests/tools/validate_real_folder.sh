#!/usr/bin/env bash
# `vexafs validate` on a folder of this machine that no test made (natively, or the Windows
# tool under Wine on its Z: form): it must exit 0. Exits 77 (skipped) where the folder does
# not exist.
# Usage: validate_real_folder.sh TOOL FOLDER CAP [RUNNER]   (RUNNER: the Wine runner; CAP:
# see limit_memory in case_support.sh)
set -u
TOOL=$1
FOLDER=$2
CAP=$3
RUNNER=${4:-}
if [ ! -d "$FOLDER" ]; then
  echo "skipped: $FOLDER does not exist here"
  exit 77
fi
WORK_NAME=vexafs-real
source "$(dirname "$0")/case_support.sh"
OUT=$WORK/out
(
  limit_memory "$CAP"
  if $UNDER_WINE; then "$RUNNER" "$TOOL" validate "$(sys_path "$FOLDER")"
  else "$TOOL" validate "$FOLDER"; fi
) >"$OUT" 2>/dev/null
rc=$?
echo "vexafs validate $FOLDER: exit status $rc"
head -40 "$OUT"
[ "$(wc -l <"$OUT")" -gt 40 ] && tail -1 "$OUT"
exit "$rc"
