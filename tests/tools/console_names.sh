#!/usr/bin/env bash
# Names on a console come back exactly as the disk holds them: the tool run in a
# pseudo-terminal (in the Windows build a Wine console, in the code pages 437 and 65001)
# shows composed and decomposed accents, Japanese, Cyrillic and Greek in listings, the tree,
# error messages and notes, and writes the progress line there too. Written to NUL, a file or a pipe, the output goes in large writes,
# never one per character.
# Usage: console_names.sh TOOL PLUGIN [RUNNER]
set -u

TOOL=$1
PLUGIN=$2
RUNNER=${3:-}
WORK_NAME=vexafs-console
source "$(dirname "$0")/case_support.sh"

TREE=$WORK/tree
NAMES=("café" $'cafe\xcc\x81' "日本語のファイル.txt" "Привет мир.txt" "Ελληνικά.txt")
FOLDER="Ελληνικά"
mkdir -p "$TREE/$FOLDER"
for name in "${NAMES[@]}"; do printf '%s' "$name" >"$TREE/$name"; done
ln -s . "$TREE/$FOLDER/Привет"   # a link back up: the tree notes it on standard error

# on_console CODEPAGE ARGS...: the tool's whole output to a pseudo-terminal, as the terminal
# received it.
on_console() {
  local codepage=$1; shift
  local command
  if $UNDER_WINE; then
    # One word per argument: Wine quotes a word that holds blanks as cmd expects.
    command=$(printf '%q ' "$RUNNER" cmd /c chcp "$codepage" '>nul' '&' "$(sys_path "$TOOL")" \
                          --plugin "$(sys_path "$PLUGIN")" "$@")
  else
    command=$(printf '%q ' "$TOOL" --plugin "$PLUGIN" "$@")
  fi
  rm -f "$WORK/typescript"
  timeout 120 script -qec "$command" "$WORK/typescript" </dev/null >/dev/null 2>&1
  cat "$WORK/typescript"
}

shows() { grep -qF -- "$2" <<<"$1"; }

CODEPAGES=(437 65001)
$UNDER_WINE || CODEPAGES=(native)
for codepage in "${CODEPAGES[@]}"; do
  for command in ls tree; do
    shown=$(on_console "$codepage" "$command" "$(sys_path "$TREE")")
    for name in "${NAMES[@]}" "$FOLDER"; do check "$command shows $name" shows "$shown" "$name"; done
    check "$command shows no replacement character" bash -c '! grep -qF $'"'"'\xef\xbf\xbd'"'"' <<<"$1"' _ "$shown"
  done
  check "tree notes the cut folder by name" shows "$shown" "note: $FOLDER/Привет: the same folder as $FOLDER"
  shown=$(on_console "$codepage" cat "$(sys_path "$TREE")" "Привет мир.txt/missing")
  check "an error message names the entry" shows "$shown" "Привет мир.txt"
  shown=$(on_console "$codepage" cat "$(sys_path "$TREE")" "日本語のファイル.txt")
  check "cat shows the content" shows "$shown" "日本語のファイル.txt"
  rm -rf "$WORK/copy"
  shown=$(on_console "$codepage" extract "$(sys_path "$TREE")" "$(sys_path "$WORK/copy")")
  check "extract's progress and summary lines" shows "$shown" "extracted ${#NAMES[@]} files"
  finish "names on a console, code page $codepage"
done

# Off a console the bytes are UTF-8 as they are, in large writes.
for name in "${NAMES[@]}"; do
  if $UNDER_WINE; then out=$("$RUNNER" "$TOOL" --plugin "$(sys_path "$PLUGIN")" tree "$(sys_path "$TREE")" 2>/dev/null)
  else out=$("$TOOL" --plugin "$PLUGIN" tree "$TREE" 2>/dev/null); fi
  check "a pipe gets $name" shows "$out" "$name"
done
if $UNDER_WINE; then
  # Every Win32 call counted: the whole listing goes to NUL (or a file) in one write. The tool's
  # thread is the one that loads the plug-in (Wine's own processes write too).
  for target in NUL "$(sys_path "$WORK/out.txt")"; do
    WINEDEBUG=+relay wine cmd /c "$(sys_path "$TOOL") --plugin $(sys_path "$PLUGIN") ls $(sys_path "$TREE") > $target" \
      >/dev/null 2>"$WORK/relay"
    thread=$(grep -a -m1 'Call KERNEL32.LoadLibrary[A-Za-z]*(.*vexafs_hdd' "$WORK/relay" | cut -d: -f1)
    writes=$(grep -ac "^$thread:Call KERNEL32.WriteFile(" "$WORK/relay")
    check "ls to $target in one write (made $writes, thread ${thread:-none})" test -n "$thread" -a "$writes" -eq 1
  done
fi
finish "large writes off a console"
summary
