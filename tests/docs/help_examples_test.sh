#!/usr/bin/env bash
# Each command's help ends with an example in its build's own form: natively a POSIX command
# line; in the Windows build vexafs.exe with Windows paths, and Windows tools (no sha256sum)
# to check a manifest.
# Usage: help_examples_test.sh VEXAFS [RUNNER]
set -u
VEXAFS=$1 RUNNER=${2:-}
failed=0
fail() { echo "not ok - $1"; failed=1; }
program=vexafs
[ -n "$RUNNER" ] && program=vexafs.exe
for command in info ls tree cat extract validate image; do
  help=$($RUNNER "$VEXAFS" "$command" --help | tr -d '\r')
  example=$(sed -n '/^Example:$/{n;p;}' <<<"$help")
  # The Windows build writes no images: its image help shows the Linux command.
  expected=$program
  [ "$command" = image ] && expected=vexafs
  grep -qE "^  $expected $command( |$)" <<<"$example" || fail "$command: no example of $expected $command in: $example"
  if [ -n "$RUNNER" ]; then
    [ "$command" = image ] || grep -qF '\' <<<"$example" || [ "$command" = info ] || fail "$command: the example has no Windows path: $example"
    grep -q 'sha256sum' <<<"$help" && fail "$command: the Windows help names sha256sum"
  fi
done
if [ -n "$RUNNER" ]; then
  $RUNNER "$VEXAFS" validate --help | grep -q 'Get-FileHash' || fail "validate: the Windows help does not say how to check a manifest"
  $RUNNER "$VEXAFS" --help | tr -d '\r' | grep -E '^  image ' | grep -q 'cannot write images' || fail "the Windows help lists image as if it worked"
fi
[ "$failed" = 0 ] && echo "ok - every command's help ends with an example for $program"
exit $failed
