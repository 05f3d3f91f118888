#!/usr/bin/env bash
# The progress line on a terminal (a pseudo-terminal from `script`; under Wine the console
# host draws it): every message written meanwhile starts a line of its own, the progress line
# it replaced is cleared first and drawn again after. extract and validate in both builds,
# image where the build writes images.
# Usage: progress_terminal.sh TOOL PLUGIN [RUNNER]   (RUNNER: the Wine runner)
set -u

TOOL=$1
PLUGIN=$2
RUNNER=${3:-}
WORK_NAME=vexafs-progress
source "$(dirname "$0")/case_support.sh"
SCREEN="perl $(dirname "$0")/terminal_screen.pl"

# on_terminal VERB ARGS...: runs the tool on a pseudo-terminal; the screen it leaves (see
# terminal_screen.pl) in $WORK/screen, the exit status in $WORK/rc.
on_terminal() {
  local verb=$1; shift
  local command
  if $UNDER_WINE; then command=$(printf '%q ' "$RUNNER" "$TOOL" --plugin "$(sys_path "$PLUGIN")" "$@")
  else command=$(printf '%q ' "$TOOL" --plugin "$PLUGIN" "$@"); fi
  script -qec "$command; echo \$? >$WORK/rc" /dev/null </dev/null >"$WORK/typescript" 2>&1
  $SCREEN "$verb" <"$WORK/typescript" >"$WORK/screen" || problems+=("the terminal's output could not be replayed")
}

# Messages met the progress line: one of them took a line on which progress was shown, and a
# progress line was drawn again on the line after it.
met_progress() {
  awk -F'\t' '$2 ~ /^vexafs: / && $1 == 1 { m = NR } m && NR == m + 1 && $1 == 1 { found = 1 } END { exit !found }' "$WORK/screen"
}
# Every line that holds a message holds it alone, from its first column.
messages_alone() {
  ! awk -F'\t' '$2 ~ /vexafs: / && $2 !~ /^vexafs: / { bad = 1 } $2 ~ /^vexafs: .* (extracted|checked|written) [0-9]+ files?,? / { bad = 1 } END { exit !bad }' "$WORK/screen"
}

# make_tree ROOT FILES: FILES empty files in three folders, and in each a few entries that
# give a message: FIFOs (nothing opens them) for extract and image, a link back to the root
# (a cut folder, noted) for validate. The messages come in no order the test chooses, so a
# run that never met the progress line is repeated on a larger tree.
make_tree() {
  rm -rf "$1"
  local folder i
  for folder in a b c; do
    mkdir -p "$1/$folder"
    (cd "$1/$folder" && seq -f 'file-%05g' "$2" | xargs touch)
    for i in 1 2 3 4 5 6 7 8; do mkfifo "$1/$folder/pipe-$i"; done
  done
  ln -s .. "$1/c/back-to-root"
}

# check_command NAME VERB STATUS ARGS...: the tree is made anew for each size; STATUS is the
# command's exit status on it.
check_command() {
  local name=$1 verb=$2 status=$3; shift 3
  local files met=false
  for files in $START_FILES $((START_FILES * 4)) $((START_FILES * 16)); do
    make_tree "$WORK/tree" "$files"
    rm -rf "$WORK/out"
    on_terminal "$verb" "$@"
    check "$name: a message shares a line with progress text" messages_alone
    if met_progress; then met=true; break; fi
  done
  check "$name: no run of up to $files files in each folder had a message meet the progress line" $met
  check "$name: exit status $status" test "$(cat "$WORK/rc")" -eq "$status"
  [ ${#problems[@]} -eq 0 ] || problems+=("screen:" "$(head -40 "$WORK/screen")")
  finish "$name: messages clear the progress line and it is drawn again after them"
}

START_FILES=1500
$UNDER_WINE && START_FILES=400
command -v script >/dev/null || { echo "script (util-linux) is missing"; exit 1; }

check_command extract extracted 1 extract "$(sys_path "$WORK/tree")" "$(sys_path "$WORK/out")"
check_command validate checked 0 validate "$(sys_path "$WORK/tree")"
if ! $UNDER_WINE; then
  check_command image written 1 image "$(sys_path "$WORK/tree")" "$(sys_path "$WORK/out.iso")"
fi
summary
