#!/usr/bin/env bash
# The Windows tool as a cmd user meets it (under Wine; each command line is a batch file run
# by cmd, exactly as typed), with xcopy beside it where it is the peer: quoted paths that end
# in a backslash, names most Windows programs cannot open, a file another program holds
# without sharing, and the libraries the tool and the plug-in load (a planted bcrypt.dll).
# Usage: windows_tool.sh CASE TOOL PLUGIN RUNNER HELPERS OBJDUMP
#   HELPERS: the folder of the planted bcrypt.dll, the program that imports it and the holder.
# CASE: quoting, hard_names, sharing, libraries.
set -u

CASE=$1
TOOL=$2
PLUGIN=$3
RUNNER=$4
HELPERS=$5
OBJDUMP=$6
WORK_NAME=vexafs-windows
source "$(dirname "$0")/case_support.sh"

# on_cmd OUT LINE...: runs the lines as one batch file under cmd (standard input closed, so
# that no prompt waits), output and errors in OUT; the status of the last line.
on_cmd() {
  local out=$1; shift
  local batch=$WORK/run-$RANDOM.bat line
  : >"$batch"
  for line in "$@"; do printf '@%s\r\n' "$line" >>"$batch"; done
  printf '@exit /b %%ERRORLEVEL%%\r\n' >>"$batch"
  timeout 120 "$RUNNER" cmd /c "$(sys_path "$batch")" </dev/null >"$out" 2>&1
}
TOOL_LINE="$(sys_path "$TOOL") --plugin $(sys_path "$PLUGIN")"
has_line() { grep -qF -- "$2" "$1" || { echo "    no '$2' in $(basename "$1"):"; sed 's/^/      /' "$1" | head -8; false; }; }

# A quoted folder that ends in a backslash, as cmd users type it ("C:\My Folder\"): the C
# runtime's rules would read \" as a quote and the folder as My Folder". xcopy takes it.
test_quoting() {
  local src=$WORK/My\ Folder out
  mkdir -p "$src/sub"
  printf 'in sub' >"$src/sub/f.txt"
  local folder dest manifest
  folder=$(sys_path "$src")
  dest=$(sys_path "$WORK/out dir")
  manifest=$(sys_path "$WORK/sums.txt")
  on_cmd "$WORK/out" "xcopy /E /I /Y \"$folder\\\" \"$(sys_path "$WORK/xcopy dir")\\\""
  check "xcopy (the peer) takes the folder: $(head -3 "$WORK/out")" test "$(cat "$WORK/xcopy dir/sub/f.txt" 2>/dev/null)" = "in sub"
  on_cmd "$WORK/out" "$TOOL_LINE tree \"$folder\\\""
  check "tree: exit status 0 (got $?)" test $? -eq 0
  check "tree: the folder's tree" has_line "$WORK/out" "1 folder, 1 file, 6 bytes"
  on_cmd "$WORK/out" "$TOOL_LINE ls \"$folder\\\" \"sub\\\""
  check "ls with a PATH ending in a backslash: exit status 0 (got $?)" test $? -eq 0
  check "ls: the file" grep -q ' f\.txt$' "$WORK/out"
  on_cmd "$WORK/out" "$TOOL_LINE extract \"$folder\\\" \"$dest\\\""
  check "extract: exit status 0 (got $?)" test $? -eq 0
  check "extract: the file whole in DEST" test "$(cat "$WORK/out dir/sub/f.txt" 2>/dev/null)" = "in sub"
  # Two backslashes, as the C runtime's rules would have them written, name the same folder.
  on_cmd "$WORK/out" "$TOOL_LINE validate --sha256 \"$manifest\" \"$folder\\\\\""
  check "validate with two ending backslashes: exit status 0 (got $?)" test $? -eq 0
  check "validate: the manifest" test "$(cat "$WORK/sums.txt" 2>/dev/null)" = "$(cd "$src" && sha256sum sub/f.txt)"
  finish "quoted paths that end in a backslash name their folder, as xcopy takes them"
}

# Names Windows keeps for devices, and names ending in a dot or a space: most programs cannot
# open them by their plain path. Each row: name, what the note says.
HARD_NAMES=("aux.txt|AUX is a device's name" "con|CON is a device's name" "Com1 .log|COM1 is a device's name"
            "trail |it ends in a space" "name.|it ends in a dot")
test_hard_names() {
  local src=$WORK/hard row name why
  mkdir -p "$src/nul"
  printf 'inside nul' >"$src/nul/in.txt"
  printf 'plain' >"$src/plain.txt"
  for row in "${HARD_NAMES[@]}"; do
    IFS='|' read -r name why <<<"$row"
    printf '%s' "content of $name" >"$src/$name"
  done
  local dest=$WORK/dest
  on_cmd "$WORK/out" "xcopy /E /I /Y /C \"$(sys_path "$src")\" \"$(sys_path "$WORK/xcopy")\""
  for row in "${HARD_NAMES[@]}"; do
    IFS='|' read -r name why <<<"$row"
    check "xcopy (the peer) fails to copy $name" grep -qF "Copying of '$(sys_path "$src/$name")'" "$WORK/out"
  done
  check "xcopy copies the plain file" test "$(cat "$WORK/xcopy/plain.txt" 2>/dev/null)" = plain
  on_cmd "$WORK/out" "$TOOL_LINE extract \"$(sys_path "$src")\" \"$(sys_path "$dest")\""
  check "extract: exit status 0, every file copied (got $?)" test $? -eq 0
  for row in "${HARD_NAMES[@]}" "nul|NUL is a device's name"; do
    IFS='|' read -r name why <<<"$row"
    local long="\\\\?\\$(sys_path "$dest/$name")"
    check "$name: named with its long form" has_line "$WORK/out" \
      "vexafs: note: $name: most Windows programs cannot open this name ($why); reach it by its long form \"$long\", which type, ren and del take"
  done
  check "the plain name: no note" bash -c '! grep -q "note: plain" "$1"' _ "$WORK/out"
  for row in "${HARD_NAMES[@]}"; do
    IFS='|' read -r name why <<<"$row"
    check "$name: extracted whole" test "$(cat "$dest/$name" 2>/dev/null)" = "content of $name"
    # What the note tells the user to do works: type reads it by its long form.
    on_cmd "$WORK/typed" "type \"\\\\?\\$(sys_path "$dest/$name")\""
    check "$name: type of its long form reads it: $(head -c 200 "$WORK/typed")" has_line "$WORK/typed" "content of $name"
  done
  check "nul/in.txt: extracted whole" test "$(cat "$dest/nul/in.txt" 2>/dev/null)" = "inside nul"
  finish "names most Windows programs cannot open are extracted whole and named with their long form (xcopy fails them)"
}

# A file another program holds without sharing: the disk's reason is given and the file is
# not copied; xcopy fails it too.
test_sharing() {
  local src=$WORK/shared dest=$WORK/dest
  mkdir -p "$src"
  printf 'held' >"$src/held.txt"
  printf 'free' >"$src/free.txt"
  timeout 120 "$RUNNER" "$HELPERS/vexafs_exclusive_holder.exe" "$(sys_path "$src/held.txt")" \
    "$(sys_path "$WORK/ready")" "$(sys_path "$WORK/release")" &
  local holder=$! waited
  for waited in $(seq 600); do [ -e "$WORK/ready" ] && break; sleep 0.1; done
  if [ ! -e "$WORK/ready" ]; then
    check "the holder holds the file" false
  else
    on_cmd "$WORK/out" "xcopy /I /Y /C \"$(sys_path "$src")\" \"$(sys_path "$WORK/xcopy")\""
    check "xcopy (the peer) fails the held file: $(grep -F held "$WORK/out" | head -3)" \
      grep -qF "Copying of '$(sys_path "$src/held.txt")'" "$WORK/out"
    on_cmd "$WORK/out" "$TOOL_LINE extract \"$(sys_path "$src")\" \"$(sys_path "$dest")\""
    check "extract: exit status 1 (got $?)" test $? -eq 1
    check "extract: the reason" grep -qE \
      "^vexafs: held\.txt: cannot open through the plug-in: the file is being used by another program \(.*error 32\)\): not copied" \
      "$WORK/out"
    check "extract: the summary counts it as not copied" grep -qE "^extracted 1 file \(4 B\).*; 1 not copied$" "$WORK/out"
    check "extract: the held file not in DEST, nor a temporary" test -z "$(ls -A "$dest" | grep -v '^free\.txt$')"
    check "extract: the other file whole" test "$(cat "$dest/free.txt" 2>/dev/null)" = free
    on_cmd "$WORK/out" "$TOOL_LINE validate \"$(sys_path "$src")\""
    check "validate: exit status 1 (got $?)" test $? -eq 1
    check "validate: the same reason" grep -qE \
      "^held\.txt: unreadable on both sides: the file is being used by another program \(.*error 32\)\)$" "$WORK/out"
  fi
  touch "$WORK/release"
  wait "$holder"
  check "the holder let go (status $?)" test $? -eq 0
  finish "a file another program holds without sharing is named with the reason and not copied (xcopy fails it)"
}

# Windows looks for a DLL that is not one of its known DLLs beside the program first. The
# tool's and the plug-in's imports are known DLLs only; bcrypt.dll is loaded from the system
# folder. Wine prefers its own built-in bcrypt; told to take a native one first, it looks
# where Windows does, and the control program (which imports bcrypt.dll) loads the planted one.
KNOWN_DLLS=" advapi32.dll clbcatq.dll combase.dll comdlg32.dll coml2.dll difxapi.dll gdi32.dll gdiplus.dll
 imagehlp.dll imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll ole32.dll oleaut32.dll psapi.dll
 rpcrt4.dll sechost.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll wldap32.dll ws2_32.dll "
test_libraries() {
  local binary dll
  for binary in "$TOOL" "$PLUGIN"; do
    local imports
    imports=$("$OBJDUMP" -p "$binary" | awk '/DLL Name:/ { print tolower($3) }')
    check "$(basename "$binary"): an import table" test -n "$imports"
    for dll in $imports; do
      case $KNOWN_DLLS in
        *" $dll "*) ;;
        *) check "$(basename "$binary") imports $dll, not a known DLL" false ;;
      esac
    done
  done
  local unpacked=$WORK/unpacked src=$WORK/src
  mkdir -p "$unpacked" "$src"
  cp "$TOOL" "$PLUGIN" "$HELPERS/bcrypt.dll" "$HELPERS/vexafs_imports_bcrypt.exe" "$unpacked/"
  printf 'hash me' >"$src/a.txt"
  export WINEDLLOVERRIDES=bcrypt=n,b VEXA_PLANTED_MARKER
  VEXA_PLANTED_MARKER=$(sys_path "$WORK/control-marker")
  timeout 120 "$RUNNER" "$unpacked/vexafs_imports_bcrypt.exe" >/dev/null 2>&1
  check "control: a program importing bcrypt.dll loads the planted one" test -e "$WORK/control-marker"
  VEXA_PLANTED_MARKER=$(sys_path "$WORK/marker")
  timeout 120 "$RUNNER" "$unpacked/$(basename "$TOOL")" validate --sha256 "$(sys_path "$WORK/sums.txt")" \
    "$(sys_path "$src")" >"$WORK/out" 2>&1
  local rc=$?
  check "validate --sha256 beside the planted DLL: exit status 0 (got $rc): $(tail -2 "$WORK/out")" test $rc -eq 0
  check "the planted DLL is not loaded" test ! -e "$WORK/marker"
  check "the manifest, hashed by the system's bcrypt" test "$(cat "$WORK/sums.txt" 2>/dev/null)" = "$(cd "$src" && sha256sum a.txt)"
  unset WINEDLLOVERRIDES VEXA_PLANTED_MARKER
  finish "the tool and the plug-in import known DLLs only; a bcrypt.dll beside the tool is not loaded"
}

echo "# the Windows tool ($CASE): $(basename "$TOOL") with $(basename "$PLUGIN")"
case $CASE in
  quoting) test_quoting ;;
  hard_names) test_hard_names ;;
  sharing) test_sharing ;;
  libraries) test_libraries ;;
  *) echo "unknown case $CASE"; exit 2 ;;
esac
summary
