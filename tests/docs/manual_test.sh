#!/usr/bin/env bash
# The manual page renders with man -l and no groff warning, and says what --help says: every
# command the tool lists, with the help's own description; every option of each command in
# that command's synopsis line and in OPTIONS, and no option there that the command lacks;
# every exit status the help names in EXIT STATUS.
# Usage: manual_test.sh VEXAFS PAGE
set -u
VEXAFS=$1 PAGE=$2
failed=0
fail() { echo "not ok - $1"; failed=1; }

warnings=$(groff -man -ww -z "$PAGE" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
narrow=$(MANWIDTH=80 man -l "$PAGE" 2>&1) || fail "man -l fails: $narrow"
grep -q '^NAME' <<<"$narrow" || fail "man -l shows no NAME section"

# One line per paragraph, blanks squeezed, so that texts can be matched whole.
text=$(MANWIDTH=4000 man -l "$PAGE" 2>/dev/null | col -b | tr -s ' ')
section() { awk -v name="$1" '/^[A-Z][A-Z ]+$/ { on = ($0 == name) } on' <<<"$text"; }
synopsis=$(section SYNOPSIS)
options=$(section OPTIONS)
statuses=$(section "EXIT STATUS")
commands_text=$(section COMMANDS)

help_options() {  # the long options of one help text, without the ones every command has
  sed -n '/^Options:/,/^[A-Z]/p' <<<"$1" | grep -o -- '--[a-z0-9-]*' | grep -vx -- '--help\|--plugin\|--version' | sort -u
}

top=$("$VEXAFS" --help)
commands=$(sed -n '/^Subcommands:/,/^$/p' <<<"$top" | awk 'NF > 1 && $1 != "Subcommands:" { print $1 }')
[ -n "$commands" ] || fail "no commands in vexafs --help"
for command in $commands; do
  described=$(sed -n '/^Subcommands:/,/^$/p' <<<"$top" | awk -v c="$command" '$1 == c { $1 = ""; sub(/^ +/, ""); print }' | tr -s ' ')
  grep -qF -- "$described" <<<"$commands_text" || fail "$command: COMMANDS does not say \"$described\""
  help=$("$VEXAFS" "$command" --help)
  line=$(grep -E "^ *vexafs $command( |$)" <<<"$synopsis")
  [ -n "$line" ] || { fail "$command: no synopsis line"; continue; }
  for option in $(help_options "$help"); do
    grep -qF -- "$option" <<<"$line" || fail "$command: the synopsis lacks $option"
    grep -qE -- "^ *$option( |$)" <<<"$options" || fail "$command: OPTIONS does not describe $option"
  done
  for option in $(grep -o -- '--[a-z0-9-]*' <<<"$line" | sort -u); do
    help_options "$help" | grep -qxF -- "$option" || fail "$command: the synopsis has $option, which the help lacks"
  done
  for status in $(grep '^Exit status' <<<"$help" | grep -oE '(^|[ ,:])[0-9]+ ' | tr -dc '0-9\n'); do
    grep -qE "^ *$status( |$)" <<<"$statuses" || fail "$command: EXIT STATUS lacks $status"
  done
done
[ "$failed" = 0 ] && echo "ok - the manual page renders and agrees with --help on $(wc -w <<<"$commands") commands"
exit $failed
